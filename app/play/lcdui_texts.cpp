/*
 * Picks an icon and colour for a command label and cuts edited text down to what a field accepts.
 * softKeyIcon lower-cases the label and tries the keyword rows, then the confirming words, then
 * the command type, and the first hit wins. filterFieldText is separate from that and works on the
 * constraint value and a length limit. Nothing here keeps state between calls beyond constant
 * tables.
 */
#include "app/play/lcdui_texts.h"

#include <QStringList>

#include <initializer_list>

namespace zrv::app {

// Splitting at each space yields empty pieces for runs of spaces, and joining restores them: "  a
// b" becomes "  A B". The empty pieces are skipped.
QString capitalizeEachWord(const QString& text)
{
    QStringList pieces = text.split(QLatin1Char(' '));
    for (QString& piece : pieces) {
        if (!piece.isEmpty())
            piece = piece.left(1).toUpper() + piece.mid(1);
    }
    return pieces.join(QLatin1Char(' '));
}

namespace {

const QColor AMBER(0xF5, 0x9E, 0x0B);
const QColor RED(0xDC, 0x26, 0x26);
const QColor VIOLET(0x7C, 0x3A, 0xED);
const QColor GREEN(0x16, 0xA3, 0x4A);
const QColor SLATE(0x64, 0x74, 0x8B);

// Words must be written in lower case, because they are compared with a lower-cased label. Row
// order matters where one word contains another: "backup" stands before "back", so "Backup" does
// not get the back arrow.
struct KeywordRow {
    std::initializer_list<const char*> words;
    SoftIcon icon;
    const QColor& colour;
};

// In order: the first row with a word the label contains decides.
const KeywordRow KEYWORDS[] = {
    { { "thoát", "exit", "quit" }, SoftIcon::leave, AMBER },
    { { "dừng", "stop", "kết thúc" }, SoftIcon::stop, RED },
    { { "ram", "bộ nhớ" }, SoftIcon::memory, VIOLET },
    { { "memory" }, SoftIcon::memory, VIOLET },
    { { "thu nhỏ", "minimi" }, SoftIcon::shrink, VIOLET },
    { { "sáng", "đèn", "bright", "light" }, SoftIcon::light, AMBER },
    { { "ngủ", "sleep" }, SoftIcon::sleep, VIOLET },
    { { "nhập khẩu", "khôi phục", "phục hồi", "restore", "import" }, SoftIcon::restore, VIOLET },
    { { "sao lưu", "backup" }, SoftIcon::backup, GREEN },
    { { "mật khẩu", "password" }, SoftIcon::lock, AMBER },
    { { "chạy", "chơi", "play", "start", "bắt đầu", "run" }, SoftIcon::play, GREEN },
    { { "cài đặt", "tùy chỉnh", "cấu hình", "setting" }, SoftIcon::tune, VIOLET },
    { { "tùy chọn", "menu", "option" }, SoftIcon::menu, GREEN },
    { { "quay lại", "trở lại", "back" }, SoftIcon::back, SLATE },
    { { "hủy", "đóng", "cancel", "close" }, SoftIcon::close, SLATE },
    { { "lưu", "save" }, SoftIcon::save, GREEN },
    { { "xóa", "delete", "remove" }, SoftIcon::remove, RED },
    { { "sửa", "edit" }, SoftIcon::edit, GREEN },
    { { "thêm", "add", "new" }, SoftIcon::add, GREEN },
    { { "gửi", "send" }, SoftIcon::send, GREEN },
    { { "đăng nhập", "login" }, SoftIcon::login, GREEN },
    { { "trợ giúp", "hướng dẫn", "help" }, SoftIcon::help, GREEN },
};

// Matches anywhere in the text, not whole words: "restart" contains "start".
bool containsAny(const QString& text, std::initializer_list<const char*> words)
{
    for (const char* word : words) {
        if (text.contains(QString::fromUtf8(word)))
            return true;
    }
    return false;
}

SoftKeyLook byCommandType(int commandType)
{
    switch (commandType) {
    case COMMAND_BACK:
        return { SoftIcon::back, SLATE };
    case COMMAND_CANCEL:
        return { SoftIcon::close, SLATE };
    case COMMAND_OK:
        return { SoftIcon::confirm, GREEN };
    case 5:
        return { SoftIcon::help, GREEN };
    case 6:
        return { SoftIcon::stop, RED };
    case 7:
        return { SoftIcon::leave, AMBER };
    default:
        return { SoftIcon::forward, GREEN };
    }
}

} // namespace

SoftKeyLook softKeyIcon(const QString& label, int commandType)
{
    QString lower = label.toLower();
    for (const KeywordRow& row : KEYWORDS) {
        if (containsAny(lower, row.words))
            return { row.icon, row.colour };
    }
    // Tried after the keywords, so "Tùy chọn" gets the menu icon although it contains "chọn". "ok"
    // has to be the whole label, since it also occurs inside words such as "book".
    bool confirming = containsAny(lower, { "xác nhận", "đồng ý", "chọn", "yes" }) || lower == QLatin1String("ok");
    if (confirming)
        return { SoftIcon::confirm, GREEN };
    return byCommandType(commandType);
}

// Writes the icon only when it returns true; on false the caller's value stays as it was.
bool softKeyIconFor(const QString& label, int commandType, SoftIcon* icon)
{
    SoftKeyLook look = softKeyIcon(label, commandType);
    if (look.icon == SoftIcon::confirm)
        return false;
    *icon = look.icon;
    return true;
}

namespace {

// ASCII digits only, whereas QChar::isDigit also accepts those of other scripts.
bool isDigit(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }

// The longest start of the text that reads "-?\d*", and with a decimal
// point "-?\d*\.?\d*".
qsizetype numberPrefix(const QString& text, bool decimal)
{
    qsizetype i = 0;
    if (i < text.size() && text[i] == QLatin1Char('-'))
        ++i;
    while (i < text.size() && isDigit(text[i]))
        ++i;
    if (decimal && i < text.size() && text[i] == QLatin1Char('.')) {
        ++i;
        while (i < text.size() && isDigit(text[i]))
            ++i;
    }
    return i;
}

} // namespace

QString filterFieldText(const QString& text, int32_t constraints, int max)
{
    QString kept = text;
    // Drops the flags above the low 16 bits: 0x10002 is still numeric.
    int32_t mode = constraints & CONSTRAINT_MASK;
    if (mode == CONSTRAINT_NUMERIC || mode == CONSTRAINT_DECIMAL)
        kept.truncate(numberPrefix(kept, mode == CONSTRAINT_DECIMAL));
    // Both cuts take from the end, so the result is a start of the input: decimal "-12.50x" with
    // max 4 gives "-12.".
    if (max >= 1 && kept.size() > max)
        kept.truncate(max);
    return kept;
}

} // namespace zrv::app
