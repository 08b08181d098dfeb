// app/core enumeration texts: printed and stored names, member order.
#include "app/core/enum_texts.h"

#include <gtest/gtest.h>

#include <tuple>

using namespace zrv::app;

namespace {

struct PrintedCase {
    QString printed;
    const char* expected;
};

TEST(EnumTextsTest, MembersPrintAsTypeFullStopMember)
{
    const PrintedCase cases[] = {
        { enumText(ScaleMode::fit), "ScaleMode.fit" },
        { enumText(HomeTab::games), "HomeTab.games" },
        { enumText(HideAction::keepRunning), "HideAction.keepRunning" }, // letter case of both parts kept
        { enumText(GameMenu::topmost), "_Menu.topmost" },                // private types keep their underscore
        { enumText(GameCardAction::delete_), "_Action.delete" },         // a C++ keyword as a member
        { enumText(TabMenu::delete_), "_TabMenu.delete" },
        { enumText(ImportResult::skipped), "_ImportResult.skipped" },
        { enumText(CloudTabStatus::unknown), "CloudTabStatus.unknown" },
    };
    for (const PrintedCase& row : cases)
        EXPECT_EQ(row.printed.toStdString(), row.expected);
}

TEST(EnumTextsTest, OrderWhereItMatters)
{
    EXPECT_EQ(enumName(static_cast<HomeTab>(4)), "settings"); // the tab bar's last page
    EXPECT_EQ(enumName(static_cast<GameMenu>(3)), "typingHint");
    EXPECT_EQ(enumName(static_cast<GameMenu>(9)), "topmost");
    EXPECT_EQ(enumCount<GameMenu>(), 10u);
    EXPECT_EQ(static_cast<int>(toPointerKind(PointerPhase::down)), 0);
    EXPECT_EQ(static_cast<int>(toPointerKind(PointerPhase::move)), 1);
    EXPECT_EQ(static_cast<int>(toPointerKind(PointerPhase::up)), 2);
}

// Every member of every enumeration reads back from its stored name, so a
// table that drifts from its enumeration is caught here.
template<typename E>
void expectRoundTrip()
{
    for (E member : enumMembers<E>()) {
        const QString name = enumName(member);
        EXPECT_EQ(enumFromName<E>(QStringView(name)), member) << name.toStdString();
        EXPECT_EQ(enumText(member), QString::fromLatin1(EnumNames<E>::type.data(), EnumNames<E>::type.size()) + '.' + name);
    }
}

TEST(EnumTextsTest, StoredNamesReadBack)
{
    std::apply([](auto... tag) { (expectRoundTrip<decltype(tag)>(), ...); },
        std::tuple<HomeTab, ToastType, LibrarySort, HideAction, ThemeMode, ScaleMode, KeySize, RunningView, PointerPhase,
            PointerKind, BrandKind, CloudTabStatus, CloudTabAction, RfbState, TabMenu, ImportResult, GameCardAction, GameMenu> {});
}

TEST(EnumTextsTest, ReadingMatchesExactNamesOnly)
{
    EXPECT_EQ(enumFromName<ScaleMode>(std::string_view("Fit")), std::nullopt);
    EXPECT_EQ(enumFromName<ScaleMode>(std::string_view("ScaleMode.fit")), std::nullopt); // stored without the type name
    EXPECT_EQ(enumFromName<LibrarySort>(std::string_view("")), std::nullopt);
    EXPECT_EQ(cloudTabStatusFromName("running"), CloudTabStatus::running);
    EXPECT_EQ(cloudTabStatusFromName("paused"), CloudTabStatus::unknown);
}

} // namespace
