#include "help/HelpWindow.h"

#include "help/HelpText.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTextBrowser>
#include <QVBoxLayout>

namespace ductora {

QWidget* showHelpWindow(QWidget* parent, const QString& settingsFile)
{
    static QPointer<QDialog> open;
    if (!open) {
        auto* window = new QDialog(parent);
        window->setObjectName(QStringLiteral("helpWindow"));
        window->setWindowTitle(QStringLiteral("Ductora help"));
        window->setAttribute(Qt::WA_DeleteOnClose);
        auto* layout = new QVBoxLayout(window);
        auto* text = new QTextBrowser(window);
        text->setObjectName(QStringLiteral("helpText"));
        text->setHtml(help::windowHtml(settingsFile));
        layout->addWidget(text);
        auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, window);
        QPushButton* about =
            buttons->addButton(QStringLiteral("About Ductora"), QDialogButtonBox::HelpRole);
        about->setObjectName(QStringLiteral("btnAbout"));
        QObject::connect(about, &QPushButton::clicked, window, [window] { showAboutBox(window); });
        QObject::connect(buttons, &QDialogButtonBox::rejected, window, &QDialog::close);
        layout->addWidget(buttons);
        window->resize(620, 560);
        open = window;
    }
    open->show();
    open->raise();
    open->activateWindow();
    return open;
}

void showAboutBox(QWidget* parent)
{
    QMessageBox box(QMessageBox::Information, QStringLiteral("About Ductora"),
                    help::aboutHtml(QStringLiteral(DUCTORA_VERSION)), QMessageBox::Ok, parent);
    box.setObjectName(QStringLiteral("aboutBox"));
    box.setTextFormat(Qt::RichText);
    box.exec();
}

} // namespace ductora
