/*
 * Implements the Dialogs interface with Qt message boxes and the Qt print dialog. Each one is
 * parented to the active window and titled with the application name, and every message text
 * passes through BoxText first.
 */
#include "gui-common/box_dialogs.h"

#include <QApplication>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>

namespace tarn::gui {

namespace {

// Characters of a message box's text, beyond which its middle is cut.
constexpr int kBoxTextLength = 2000;
constexpr int kBoxTextEnd = 500;

// Example: a 2600-character text becomes its first 1500 characters, " ... " and its last 500
// characters, 2005 in all; a text of up to 2000 characters is shown whole.
QString BoxText(const QString& text) {
    if (text.size() <= kBoxTextLength) return text;
    return text.left(kBoxTextLength - kBoxTextEnd) + QStringLiteral(" ... ") +
           text.right(kBoxTextEnd);
}

}  // namespace

void BoxDialogs::Inform(const QString& text) {
    QMessageBox::information(QApplication::activeWindow(), QApplication::applicationName(),
                             BoxText(text));
}

void BoxDialogs::Error(const QString& text) {
    QMessageBox::critical(QApplication::activeWindow(), QApplication::applicationName(),
                          BoxText(text));
}

void BoxDialogs::Notice(const QString& text) {
    auto* box = new QMessageBox(QMessageBox::Warning, QApplication::applicationName(),
                                BoxText(text), QMessageBox::Ok, QApplication::activeWindow());
    // Non-modal and deleted by Qt when closed, so Notice returns at once and no box is leaked. It
    // is shown without activation so that key presses stay with the window that had focus.
    box->setWindowModality(Qt::NonModal);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setAttribute(Qt::WA_ShowWithoutActivating);
    box->show();
}

bool BoxDialogs::SetUpPrinter(QPrinter& printer) {
    QPrintDialog dialog(&printer, QApplication::activeWindow());
    return dialog.exec() == QDialog::Accepted;
}

}  // namespace tarn::gui
