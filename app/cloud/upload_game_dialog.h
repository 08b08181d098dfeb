// app/cloud upload game dialog: a .jar sent to the service as a new game
// version for tabs, with its name, screen size and a note for the
// administrators. Closes with true once uploaded. Qt thread only.
#pragma once

#include "app/cloud/tab_form_parts.h"
#include "app/cloud/game_upload.h"

#include <functional>
#include <optional>

class QPlainTextEdit;

namespace zrv::app {

class PasswordField;
class SizeField;

inline constexpr int UPLOAD_NOTE_MAX_LENGTH = 500;

class UploadGameDialog : public TabFormPage {
    Q_OBJECT
public:
    // The picked file's path, or none when nothing was chosen.
    using FilePicker = std::function<QFuture<std::optional<QString>>(QWidget* context)>;

    explicit UploadGameDialog(AccountService& account, QWidget* parent = nullptr);

    void pickUploadFile();
    void submit();
    std::optional<QString> formError() const;
    bool canUpload() const { return !isBusy() && !formError(); }

    const std::optional<UploadFile>& file() const { return m_file; }
    QString fileLine() const;
    PasswordField* nameEdit() const { return m_name; }
    SizeField* widthField() const { return m_width; }
    SizeField* heightField() const { return m_height; }
    QPlainTextEdit* noteEdit() const { return m_note; }
    void setFilePicker(FilePicker picker) { m_picker = std::move(picker); }

private:
    void refresh() override;
    void takeFile(const QString& path);

    AccountService& m_account;
    std::optional<UploadFile> m_file;
    FilePicker m_picker;
    PasswordField* m_name = nullptr;
    SizeField* m_width = nullptr;
    SizeField* m_height = nullptr;
    QPlainTextEdit* m_note = nullptr;
    QWidget* m_fileHolder = nullptr;
    QWidget* m_buttonHolder = nullptr;
};

} // namespace zrv::app
