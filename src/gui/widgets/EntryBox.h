#pragma once

#include <QLineEdit>

namespace ductora {

// A coordinate entry: a click selects its text so that what is typed next replaces it.
class EntryBox : public QLineEdit {
    Q_OBJECT
public:
    explicit EntryBox(QWidget* parent = nullptr);

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
};

} // namespace ductora
