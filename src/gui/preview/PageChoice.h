#pragma once

#include <QWidget>

class QComboBox;

namespace ductora {

// The preview's page row for a drawing of several pages (an HP-GL file fed out by PG): how
// many pages it has, and whether "Draw It !" plots all of them, each on a sheet of its own, or
// one of them.
class PageChoice : public QWidget {
    Q_OBJECT
public:
    PageChoice(int pages, QWidget* parent = nullptr);

    // 0 for every page in turn, else the one page, from 1.
    int chosenPage() const;

signals:
    void changed();

private:
    QComboBox* pages_ = nullptr;
};

} // namespace ductora
