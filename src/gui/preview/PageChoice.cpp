#include "preview/PageChoice.h"

#include <QComboBox>
#include <QLabel>

namespace ductora {

PageChoice::PageChoice(int pages, QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("pageChoice"));
    auto* label = new QLabel(QStringLiteral("%1 pages:").arg(pages), this);
    label->setObjectName(QStringLiteral("lpages"));
    label->setGeometry(4, 3, 62, 19);
    pages_ = new QComboBox(this);
    pages_->setObjectName(QStringLiteral("cbPages"));
    pages_->setGeometry(70, 2, 161, 21);
    pages_->setToolTip(QStringLiteral("The file feeds the sheet out between its pages: each "
                                      "page is plotted on a sheet of its own"));
    pages_->addItem(QStringLiteral("all, one sheet each"), 0);
    for (int page = 1; page <= pages; ++page)
        pages_->addItem(QStringLiteral("page %1 only").arg(page), page);
    connect(pages_, &QComboBox::currentIndexChanged, this, &PageChoice::changed);
}

int PageChoice::chosenPage() const
{
    return pages_->currentData().toInt();
}

} // namespace ductora
