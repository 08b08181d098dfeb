// app/library search and order.
#include "app/library/library_search.h"

#include <QHash>

namespace zrv::app {

namespace {

// Built once, on the first call. It holds lower-case letters only, so a caller has to lower the
// text before looking it up.
const QHash<char16_t, char16_t>& baseLetters()
{
    static const QHash<char16_t, char16_t> table = [] {
        const std::pair<const char16_t*, char16_t> groups[] = {
            { u"àáạảãâầấậẩẫăằắặẳẵ", u'a' },
            { u"èéẹẻẽêềếệểễ", u'e' },
            { u"ìíịỉĩ", u'i' },
            { u"òóọỏõôồốộổỗơờớợởỡ", u'o' },
            { u"ùúụủũưừứựửữ", u'u' },
            { u"ỳýỵỷỹ", u'y' },
            { u"đ", u'd' },
        };
        QHash<char16_t, char16_t> letters;
        for (const auto& [group, base] : groups)
            for (const char16_t* letter = group; *letter; ++letter)
                letters.insert(*letter, base);
        return letters;
    }();
    return table;
}

} // namespace

QString foldVietnameseMarks(const QString& text)
{
    const QString lower = text.toLower();
    QString folded;
    folded.reserve(lower.size());
    for (const QChar unit : lower) {
        const char16_t code = unit.unicode();
        // A decomposed letter loses its marks here: e, U+0302, U+0301 leaves just e.
        if (code >= 0x0300 && code <= 0x036F)
            continue;
        // A unit without an entry is its own default, so digits and other scripts pass unchanged.
        folded.append(QChar(baseLetters().value(code, code)));
    }
    return folded;
}

bool matchesSearch(const QString& name, const QString& fileName, const QString& search)
{
    // The key and both names go through the same folding; a search made only of combining marks
    // folds to nothing and finds every game too.
    const QString key = foldVietnameseMarks(search.trimmed());
    if (key.isEmpty())
        return true;
    return foldVietnameseMarks(name).contains(key) || foldVietnameseMarks(fileName).contains(key);
}

QList<GameRecord> sortGames(QList<GameRecord> games, LibrarySort sort)
{
    switch (sort) {
    case LibrarySort::fixed:
        break;
    case LibrarySort::name:
        // The stable sort keeps games with equal keys in their stored order.
        std::stable_sort(games.begin(), games.end(),
            [](const GameRecord& a, const GameRecord& b) { return a.name.toLower() < b.name.toLower(); });
        break;
    case LibrarySort::recent:
        std::stable_sort(games.begin(), games.end(), [](const GameRecord& a, const GameRecord& b) {
            // A game added today but not yet played comes before one last played yesterday.
            return a.lastPlayedAt.value_or(a.addedAt) > b.lastPlayedAt.value_or(b.addedAt);
        });
        break;
    }
    return games;
}

} // namespace zrv::app
