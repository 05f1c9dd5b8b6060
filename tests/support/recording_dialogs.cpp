/*
 * A Dialogs implementation for tests that installs itself as the current dialogs and records
 * messages and print requests instead of showing anything.
 */
#include "tests/support/recording_dialogs.h"

#include <QPrinter>

namespace tarn::gui {

RecordingDialogs::RecordingDialogs() {
    SetDialogs(this);
}

RecordingDialogs::~RecordingDialogs() {
    // The destructor uninstalls only when this object is still current, so it does not remove a
    // dialogs object installed after it.
    if (&CurrentDialogs() == this) SetDialogs(nullptr);
}

void RecordingDialogs::Inform(const QString& text) {
    m_messages << text;
}

void RecordingDialogs::Error(const QString& text) {
    m_messages << text;
    m_errors << text;
}

void RecordingDialogs::Notice(const QString& text) {
    m_messages << text;
}

bool RecordingDialogs::SetUpPrinter(QPrinter& printer) {
    ++m_printRequests;
    m_suggestedFile = printer.outputFileName();
    // The request is counted and the offered file name kept even when the answer is cancel.
    if (m_printFile.isEmpty()) return false;
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(m_printFile);
    return true;
}

void RecordingDialogs::Clear() {
    m_messages.clear();
    m_errors.clear();
    // The print file and the suggested file survive Clear.
    m_printRequests = 0;
}

}  // namespace tarn::gui
