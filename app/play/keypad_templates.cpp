// app/play keypad templates: see keypad_templates.h.
#include "app/play/keypad_templates.h"

#include "app/core/keypad_model.h"
#include "app/play/keypad_options_model.h"

#include <QPromise>

#include <memory>

namespace zrv::app {
namespace {

// Keeps games that share a keypad template in step and copies the default keypad into games. Both
// jobs turn a list of games into steps, one library update per game, and hand them to inTurn,
// which starts a step when the one before it has ended and goes on after a failure. The steps
// refer to the library without owning it, so it has to outlive the returned future. A game's
// record is read when its step runs, so fields unrelated to the keypad keep their latest values.
KeypadLayout normalizedLayout(const std::map<QString, QString>& stored)
{
    return normalizeKeypadLayout(toKeypadLayout(stored));
}

// Runs the steps one after the other, each after the previous finished
// (whatever became of it); finishes with the count of steps run.
void runInTurn(std::shared_ptr<std::vector<std::function<QFuture<void>()>>> steps, size_t next,
    std::shared_ptr<QPromise<int>> done)
{
    // With two steps the calls come with next 0, 1 and 2, and the last one reports 2; failed steps
    // count too, and an empty list reports 0 at once. The continuations share ownership of the
    // list, which keeps the closures alive while an update still refers to values captured in
    // them.
    if (next == steps->size()) {
        done->addResult(int(steps->size()));
        done->finish();
        return;
    }
    (*steps)[next]().then(QtFuture::Launch::Sync, [steps, next, done] { runInTurn(steps, next + 1, done); })
        .onFailed([steps, next, done] { runInTurn(steps, next + 1, done); });
}

QFuture<int> inTurn(std::vector<std::function<QFuture<void>()>> steps)
{
    // Shared because QPromise cannot be copied while the continuations pass it along. start has to
    // precede the result and finish.
    auto done = std::make_shared<QPromise<int>>();
    done->start();
    QFuture<int> result = done->future();
    runInTurn(std::make_shared<std::vector<std::function<QFuture<void>()>>>(std::move(steps)), 0, done);
    return result;
}

} // namespace

// Compares just the three things a template holds. Opacity, haptics and the template name may
// differ between matching games.
bool keypadMatches(const GameSettings& a, const GameSettings& b)
{
    return sameKeypadLayout(toKeypadLayout(a.keyLayout), toKeypadLayout(b.keyLayout)) && a.keySize == b.keySize
        && a.hiddenKeys == b.hiddenKeys;
}

QFuture<QStringList> syncTemplateUsers(SettingsStore& settings, LibraryStore& library, const GameSettings& changed)
{
    const auto found = settings.findKeypadTemplate(changed.keyTemplate);
    if (!found)
        return readyTask(QStringList());
    const KeypadLayout layout = normalizedLayout(changed.keyLayout);
    // A template saved without a key size or hidden keys counts as different, so it gets them
    // filled in here. An equal one is not saved again, which spares a needless settings change.
    const bool templateDiffers = !sameKeypadLayout(found->layout, layout) || found->keySize != changed.keySize
        || !found->hiddenKeys || *found->hiddenKeys != changed.hiddenKeys;
    if (templateDiffers)
        settings.saveKeypadTemplate(found->name, KeyCells(layout.begin(), layout.end()), changed.hiddenKeys, changed.keySize);

    std::vector<std::function<QFuture<void>()>> updates;
    QStringList ids;
    // Steps are collected first and run after the loop, so no write can alter the list of games
    // while it is being walked. Names match ignoring case, and games that already have this keypad
    // get no write.
    for (const GameRecord& game : library.games()) {
        if (!game.settings.keyTemplate || !sameTextIgnoringCase(*game.settings.keyTemplate, found->name))
            continue;
        if (keypadMatches(game.settings, changed))
            continue;
        const QString id = game.id;
        ids.append(id);
        updates.push_back([&library, id, changed] {
            return library.updateGame(id, [&changed](const GameRecord& record) {
                GameSettings next = record.settings;
                next.keyLayout = changed.keyLayout;
                next.keySize = changed.keySize;
                next.hiddenKeys = changed.hiddenKeys;
                GameRecordChanges changes;
                changes.settings = next;
                return copyGameRecord(record, changes);
            });
        });
    }
    // The ids are those of the games queued for an update, including any whose update failed.
    return inTurn(std::move(updates)).then(QtFuture::Launch::Sync, [ids](int) { return ids; });
}

GameSettings mergeKeypadDefaults(const GameSettings& target, const GameSettings& keypadDefault)
{
    // Starts from the target, so what is not listed stays the game's own. A new keypad field has
    // to be added here or it will not reach the games. Copying keyTemplate makes the game follow
    // the default's template, or none if the default has none.
    GameSettings merged = target;
    merged.showKeypad = keypadDefault.showKeypad;
    merged.keypadOpacity = keypadDefault.keypadOpacity;
    merged.keySize = keypadDefault.keySize;
    merged.keyHeight = keypadDefault.keyHeight;
    merged.keypadSplit = keypadDefault.keypadSplit;
    merged.hiddenKeys = keypadDefault.hiddenKeys;
    merged.keyLayout = keypadDefault.keyLayout;
    merged.haptics = keypadDefault.haptics;
    merged.keyTemplate = keypadDefault.keyTemplate;
    return merged;
}

GameSettings defaultKeypadSettings(const SettingsStore& settings)
{
    const auto& stored = settings.settings().keypadDefault;
    if (stored) {
        try {
            return parseGameSettings(*stored);
        } catch (const GameRecordError&) {
            // A hand-broken default reads as the plain defaults.
        }
    }
    // Reached when nothing is stored or the stored value raised GameRecordError; other exceptions
    // pass through to the caller.
    return parseGameSettings(defaultGameSettings());
}

QStringList keypadTargetGames(const LibraryStore& library)
{
    QStringList ids;
    for (const GameRecord& game : library.games())
        if (!game.isSample)
            ids.append(game.id);
    return ids;
}

QFuture<int> applyKeypadToGames(LibraryStore& library, const QStringList& gameIds, const GameSettings& keypadDefault)
{
    std::vector<std::function<QFuture<void>()>> updates;
    for (const QString& id : gameIds) {
        // The step owns a copy of the default keypad, and the inner closure refers to that copy,
        // not to the caller's argument, which may be gone by the time a later step runs.
        updates.push_back([&library, id, keypadDefault] {
            return library.updateGame(id, [&keypadDefault](const GameRecord& record) {
                GameRecordChanges changes;
                changes.settings = mergeKeypadDefaults(record.settings, keypadDefault);
                return copyGameRecord(record, changes);
            });
        });
    }
    return inTurn(std::move(updates));
}

} // namespace zrv::app
