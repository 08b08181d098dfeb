// app/cloud game versions screen.
#include "app/cloud/game_versions_screen.h"

#include "app/cloud/tab_form_parts.h"
#include "app/cloud/upload_game_dialog.h"
#include "app/core/task.h"
#include "app/core/text_format.h"
#include "app/core/views/badges.h"
#include "app/core/views/buttons.h"
#include "app/core/views/confirm_dialog.h"
#include "app/core/views/page_navigator.h"
#include "app/core/views/panels.h"
#include "app/core/views/rows.h"
#include "app/core/views/toast.h"
#include "app/service/api_error_text.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace zrv::app {

using namespace views;

// Shows the account's game versions and lets the user delete an own upload or open the upload
// page. loadCatalog stores either a catalog or an error text, and refresh clears the page and
// builds it again from those two members. A successful delete or upload ends in another
// loadCatalog, so the lists come from the service and are not edited locally. The continuations
// work on the page pointer handed to them by whileAlive, not on a captured this.
QString versionDetailLine(const CatalogGame& version)
{
    QStringList parts;
    if (version.fileName)
        parts << *version.fileName;
    // Size 0 also stands for a size the service did not give, so it is left out. With no file
    // name, size or MIDlet version the line is just the screen, such as "240×240".
    if (version.size > 0)
        parts << formatByteSize(version.size);
    parts << QStringLiteral("%1×%2").arg(version.screenWidth).arg(version.screenHeight);
    if (version.midletVersion)
        parts << *version.midletVersion;
    return parts.join(QStringLiteral(" · "));
}

GameVersionsScreen::GameVersionsScreen(AccountService& account, QWidget* parent)
    : AccountPage(QStringLiteral("Phiên Bản Game"), 640, parent)
    , m_account(account)
{
    setRefresh([this] { return loadCatalog(); });
    // Drawn before the load starts: with no catalog yet, this puts up the first-load view.
    refresh();
    loadCatalog();
}

QFuture<void> GameVersionsScreen::loadCatalog()
{
    // The continuation takes the future and not its result, so that a failure arrives here too and
    // can be shown.
    return fetchCatalog(m_account).then(continuationContext(),
        whileAlive<QFuture<CloudCatalog>>(this, [](GameVersionsScreen* self, QFuture<CloudCatalog> done) {
            if (const std::exception_ptr failure = taskFailure(done)) {
                // An earlier catalog is kept when a reload fails. refresh then goes on showing the
                // old lists, since the error text is drawn only while there is no catalog.
                self->m_errorText = apiErrorText(failure);
            } else {
                self->m_catalog = done.result();
                self->m_errorText.reset();
            }
            self->refresh();
        }));
}

// Reads m_catalog without a check, so it may be called only once a catalog is loaded; refresh
// returns early before that.
QWidget* GameVersionsScreen::uploadHeader()
{
    auto* header = new QWidget;
    auto* column = new QVBoxLayout(header);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(ipx(10));
    const QString mode = m_catalog->autoApprove ? QStringLiteral("Bản An Toàn Duyệt Ngay") : QStringLiteral("Chờ Admin Duyệt");
    column->addWidget(listRow(new IconTile(AppIcon::uploadFile, currentTheme().primary, 40), QStringLiteral("Tải Bản Game Của Bạn"),
        nullptr, { QStringLiteral("File .jar Tối Đa %1MB · ").arg(50) + mode }, {}, {}));
    column->addWidget(new GradientButton(QStringLiteral("Tải File Game Lên"), [this] { openUploadDialog(); }, AppIcon::uploadFile));
    return header;
}

// ownRow says which list the row stands in, while version.own comes from the data. An own version
// among the usable ones gets a pill; only rows of the own list get the review state and the delete
// button.
QWidget* GameVersionsScreen::versionRow(const CatalogGame& version, bool ownRow)
{
    const ReviewState review = reviewState(version.status);
    QList<QWidget*> below;
    if (!ownRow && version.own)
        below << new StatusPill(QStringLiteral("Bản Của Bạn"), PURPLE, AppIcon::person);
    if (ownRow && version.status == QLatin1String("REJECTED") && version.reviewNote)
        below << formLine(QStringLiteral("Lý Do: ") + capitalizeWords(*version.reviewNote), true);
    QList<QWidget*> trailing;
    if (ownRow) {
        // The button holds a copy of the version, because the reference points into m_catalog,
        // which a reload replaces.
        trailing << new StatusPill(review.label, review.colour, review.icon)
                 << new AppButton(AppIcon::deleteOutline, QString(), [this, version] { confirmDeleteVersion(version); },
                        ButtonPalette::red(), 34, QStringLiteral("Xóa Bản Này"));
    }
    QWidget* icon = versionIcon(m_account, version.iconUrl, version.name,
        ownRow ? std::optional<QColor>(review.colour) : std::nullopt);
    return listRow(icon, version.name, nullptr, { versionDetailLine(version) }, below, trailing, 2);
}

void GameVersionsScreen::refresh()
{
    clearContent();
    if (!m_catalog) {
        showFirstLoad(content(), m_errorText, AppIcon::cloudOff, QStringLiteral("Chưa Tải Được Phiên Bản Game"),
            [this] { loadCatalog(); });
        return;
    }
    if (m_catalog->allowUploads)
        content()->addWidget(uploadHeader());
    // The card of own uploads is left out when empty, while the card of usable versions stays and
    // says that there are none.
    if (!m_catalog->mine.empty()) {
        auto* mine = new SectionCard(QStringLiteral("Bản Của Bạn"), AppIcon::person, PURPLE);
        for (const CatalogGame& version : m_catalog->mine)
            mine->addRow(versionRow(version, true));
        content()->addWidget(mine);
    }
    auto* usable = new SectionCard(QStringLiteral("Phiên Bản Dùng Được"), AppIcon::gamepad);
    if (m_catalog->available.empty())
        usable->addRow(formLine(QStringLiteral("Chưa Có Phiên Bản Game Nào Dùng Được")));
    for (const CatalogGame& version : m_catalog->available)
        usable->addRow(versionRow(version, false));
    content()->addWidget(usable);
}

void GameVersionsScreen::confirmDeleteVersion(const CatalogGame& version)
{
    confirmDialog(this, QStringLiteral("Xóa Bản Game?"),
        QStringLiteral("Xóa ") + version.name + QStringLiteral(" Khỏi Danh Sách Bản Của Bạn. Tab Đang Dùng Bản Này Thì Không Xóa Được."),
        QStringLiteral("Xóa"), AppIcon::deleteOutline, DANGER)
        .then(continuationContext(), whileAlive<QFuture<bool>>(this, [version](GameVersionsScreen* self, QFuture<bool> asked) {
            // A failed dialog is treated like a "no". The failure is tested first because result()
            // would rethrow it.
            if (taskFailure(asked) || !asked.result())
                return;
            deleteGameVersion(self->m_account, version.id)
                .then(continuationContext(), whileAlive<QFuture<void>>(self, [version](GameVersionsScreen* screen, QFuture<void> done) {
                    if (const std::exception_ptr failure = taskFailure(done)) {
                        // On a refusal, such as for a version still used by a tab, the lists stay
                        // as they are and only the reason is shown.
                        showToast(screen, apiErrorText(failure), TOAST_MS, ToastType::error);
                        return;
                    }
                    showToast(screen, QStringLiteral("Đã Xóa ") + version.name, TOAST_MS, ToastType::success);
                    screen->loadCatalog();
                }));
        }));
}

void GameVersionsScreen::openUploadDialog()
{
    PageNavigator* navigator = PageNavigator::of(this);
    if (!m_catalog || !navigator)
        return;
    // Copied now, since a reload may replace m_catalog while the upload page is open.
    const bool autoApprove = m_catalog->autoApprove;
    navigator->push(new UploadGameDialog(m_account))
        .then(continuationContext(), whileAlive<QFuture<QVariant>>(this, [autoApprove](GameVersionsScreen* self, QFuture<QVariant> done) {
            // The upload page answers with a QVariant; an empty one converts to false, so leaving
            // without an upload shows no toast and reloads nothing.
            if (taskFailure(done) || !done.result().toBool())
                return;
            showToast(self,
                autoApprove ? QStringLiteral("Đã Tải Lên — Bản An Toàn Được Duyệt Ngay, Còn Lại Chờ Admin Duyệt")
                            : QStringLiteral("Đã Tải Lên — Chờ Admin Duyệt"),
                TOAST_MS, ToastType::success);
            self->loadCatalog();
        }));
}

} // namespace zrv::app
