// app/cloud upload game dialog.
#include "app/cloud/upload_game_dialog.h"

#include "app/cloud/tab_form_parts.h"
#include "app/core/file_ops.h"
#include "app/core/task.h"
#include "app/core/views/buttons.h"
#include "app/core/views/panels.h"
#include "app/core/views/rows.h"
#include "app/core/views/file_picker.h"
#include "app/service/account_exception.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace zrv::app {

using namespace views;

namespace {

// Collects a .jar, a name, a screen size and a note, and sends them as a new game version. The
// picker's path goes to takeFile, which reads the file into m_file; submit checks the form and
// starts the upload from m_file and the fields. refresh redraws the file row and the upload button
// from that same state, so it must run after a change that affects either. The picker is a
// replaceable function, with pickOneJar as the default, which reduces the picked list to its first
// path or none.
QFuture<std::optional<QString>> pickOneJar(QWidget* context)
{
    return pickJarFiles(context, false).then([](const QList<PickedFile>& files) {
        return files.isEmpty() ? std::optional<QString>() : files.front().path;
    });
}

// The note: one to three lines tall, cut at 500 characters.
QPlainTextEdit* noteField()
{
    auto* note = new QPlainTextEdit;
    note->setPlaceholderText(QStringLiteral("Không Bắt Buộc"));
    note->setFont(appFont(14, 500));
    const int line = QFontMetrics(note->font()).lineSpacing();
    note->setMinimumHeight(line + ipx(16));
    note->setMaximumHeight(line * 3 + ipx(16));
    QObject::connect(note, &QPlainTextEdit::textChanged, note, [note] {
        const QString text = note->toPlainText();
        if (text.size() > UPLOAD_NOTE_MAX_LENGTH) {
            // setPlainText would emit textChanged again and re-enter this handler.
            const QSignalBlocker quiet(note);
            note->setPlainText(text.left(UPLOAD_NOTE_MAX_LENGTH));
            // setPlainText puts the cursor at the start; typing should go on at the end.
            note->moveCursor(QTextCursor::End);
        }
    });
    return note;
}

} // namespace

// The fields' change handlers all lead to refresh, which reads every field and fills both holders,
// so its first direct call comes last, once all of them exist.
UploadGameDialog::UploadGameDialog(AccountService& account, QWidget* parent)
    : TabFormPage(QStringLiteral("Tải File Game"), parent)
    , m_account(account)
    , m_picker(pickOneJar)
{
    content()->addWidget(banner());

    auto* fileCard = new SectionCard(QStringLiteral("File Game (.jar)"), AppIcon::uploadFile);
    m_fileHolder = makeHolder();
    fileCard->addRow(m_fileHolder);
    content()->addWidget(fileCard);

    auto* infoCard = new SectionCard(QStringLiteral("Thông Tin"), AppIcon::badge);
    m_name = nameField(QStringLiteral("Tên Phiên Bản"), QStringLiteral("VD: KPAH 278 Bản Mod"), QString());
    connect(m_name->lineEdit(), &QLineEdit::textChanged, this, [this] { refresh(); });
    infoCard->addRow(m_name);
    m_width = new SizeField(QStringLiteral("Rộng"), QString::number(MIN_TAB_WIDTH), [this] { refresh(); });
    m_height = new SizeField(QStringLiteral("Cao"), QString::number(MIN_TAB_HEIGHT), [this] { refresh(); });
    infoCard->addRow(sizeRow(m_width, m_height));
    infoCard->addRow(formLine(QStringLiteral("Cỡ Màn Hình Của Game — Tối Thiểu %1×%2").arg(MIN_TAB_WIDTH).arg(MIN_TAB_HEIGHT)));
    infoCard->addRow(themedLabel(QStringLiteral("Ghi Chú Cho Admin"), appFont(13, 600), currentTheme().text));
    m_note = noteField();
    infoCard->addRow(m_note);
    content()->addWidget(infoCard);

    m_buttonHolder = makeHolder();
    content()->addWidget(m_buttonHolder);
    refresh();
}

// A missing file is passed on as no size, so the one check covers file, name, width and height
// together. canUpload and submit both rely on it.
std::optional<QString> UploadGameDialog::formError() const
{
    return uploadFormError({ m_file ? std::optional<qint64>(m_file->size) : std::nullopt, m_name->text(), m_width->text(),
        m_height->text() });
}

QString UploadGameDialog::fileLine() const
{
    if (!m_file)
        return QStringLiteral("Chưa Chọn File — Tối Đa 50MB");
    return m_file->fileName + QStringLiteral(" · ") + formatByteSize(m_file->size);
}

// Builds the file row and the upload button anew instead of updating them. While the dialog is
// busy the file button gets an empty action, and the upload button gets one whenever canUpload is
// false.
void UploadGameDialog::refresh()
{
    refreshBanner();
    auto* fileRow = new QWidget;
    auto* row = new QHBoxLayout(fileRow);
    row->setContentsMargins(0, 0, 0, 0);
    QLabel* line = themedLabel(fileLine(), appFont(13, m_file ? 600 : 500), m_file ? currentTheme().text : currentTheme().muted);
    // A file name may contain characters that look like markup; plain text shows them as they are.
    line->setTextFormat(Qt::PlainText);
    // Ignored drops the label's width hint, so a long file name doesn't force the dialog wider.
    line->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    row->addWidget(line, 1);
    row->addWidget(new AppButton(AppIcon::folderOpen, m_file ? QStringLiteral("Đổi File") : QStringLiteral("Chọn File"),
        isBusy() ? Action() : Action([this] { pickUploadFile(); }), ButtonPalette::green(), 34));
    fillHolder(m_fileHolder, fileRow);
    fillHolder(m_buttonHolder, new GradientButton(QStringLiteral("Tải Lên"), canUpload() ? Action([this] { submit(); }) : Action(),
                                   AppIcon::uploadFile, isBusy()));
}

void UploadGameDialog::pickUploadFile()
{
    if (isBusy())
        return;
    // The picker finishes later, when the dialog may already be gone; whileAlive ties the
    // continuation to it.
    m_picker(this).then(continuationContext(),
        whileAlive<QFuture<std::optional<QString>>>(this, [](UploadGameDialog* self, QFuture<std::optional<QString>> done) {
            // The failure test comes first because result() on a failed future would rethrow. A
            // failed pick and a cancelled one both leave the form as it was.
            if (taskFailure(done) || !done.result())
                return;
            self->takeFile(*done.result());
        }));
}

void UploadGameDialog::takeFile(const QString& path)
{
    try {
        // The assignment happens only if reading succeeds; when it throws, m_file is untouched.
        m_file = readUploadFile(path);
    } catch (const FileSystemError&) {
        // The earlier file, if any, stays chosen.
        setErrorText(QStringLiteral("Không Đọc Được File ") + QFileInfo(path).fileName());
        return;
    }
    // Only a blank name is filled in from the file, so a name the user typed survives a change of
    // file.
    if (m_name->text().trimmed().isEmpty()) {
        const QSignalBlocker quiet(m_name->lineEdit());
        m_name->setText(uploadNameFromFile(m_file->fileName));
    }
    // The file is already stored at this point, so a size error is shown beside it rather than
    // discarding it. No error clears the earlier message.
    setErrorText(pickedFileError(m_file->size));
}

void UploadGameDialog::submit()
{
    if (isBusy())
        return;
    // submit is public and can be called without the button, so it checks the form itself. Past
    // this point m_file is set, which the dereferences below need.
    if (const auto error = formError()) {
        setErrorText(error);
        return;
    }
    // An exception_ptr can't be inspected directly; rethrowing it gives back the AccountException
    // that uploadErrorText turns into a message.
    const auto failureText = [](const std::exception_ptr& failure) {
        try {
            std::rethrow_exception(failure);
        } catch (const AccountException& error) {
            return uploadErrorText(error);
        }
    };
    sendAndClose(uploadGameVersion(m_account, m_file->bytes.value_or(QByteArray()), m_file->fileName, m_name->text(),
                     m_note->toPlainText(), m_width->text().toInt(), m_height->text().toInt()),
        failureText, [](const CatalogGame&) { return true; });
}

} // namespace zrv::app
