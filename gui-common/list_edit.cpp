#include "gui-common/list_edit.h"

namespace tarn::gui {

ListEdit::ListEdit(const std::string& path) : ListEdit(path, path) {}

ListEdit::ListEdit(const std::string& path, const std::string& savePath) : m_savePath(savePath) {
    m_list.Load(path);
    if (savePath == path) m_loadedText = m_list.Text();
}

void ListEdit::SaveChanged() {
    if (m_loadedText && m_list.Text() == *m_loadedText) return;
    m_list.Save(m_savePath);
}

ListEdit::~ListEdit() {
    if (m_saved) return;
    try {
        SaveChanged();
    } catch (const RunTimeError&) {
        // The error that ended the edit early is the one the guard reports.
    }
}

void ListEdit::Save() {
    m_saved = true;
    SaveChanged();
}

}  // namespace tarn::gui
