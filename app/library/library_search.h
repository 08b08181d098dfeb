// app/library search and order: the search key of a text typed without
// Vietnamese marks, which games a search finds, and the manual reordering
// of the list.
#pragma once

#include "app/core/enum_texts.h"
#include "app/library/game_record.h"

#include <QList>
#include <QString>

#include <algorithm>
#include <utility>

namespace zrv::app {

// Lower case, combining marks (U+0300..U+036F) dropped and the precomposed
// Vietnamese letters turned to their base letter, so "Dế Mèn" is found by
// "de men".
QString foldVietnameseMarks(const QString& text);

// A blank search finds every game; else the folded key is looked for in the
// folded name and the folded file name.
bool matchesSearch(const QString& name, const QString& fileName, const QString& search);
inline bool matchesSearch(const GameRecord& game, const QString& search)
{
    return matchesSearch(game.name, game.fileName, search);
}

// A new list in the sort's order: the stored order (fixed), by lower-case
// name, or newest play (else newest add) first.
QList<GameRecord> sortGames(QList<GameRecord> games, LibrarySort sort);

// Takes the item out at from and inserts it at to, limited to the shortened
// list. False (the list untouched) when from is no position or equals to.
template <typename T>
bool moveListItem(QList<T>& list, qsizetype from, qsizetype to)
{
    if (from < 0 || from >= list.size() || from == to)
        return false;
    T item = list.takeAt(from);
    list.insert(std::clamp<qsizetype>(to, 0, list.size()), std::move(item));
    return true;
}

} // namespace zrv::app
