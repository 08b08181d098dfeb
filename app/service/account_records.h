// app/service account records: the values the service's answers carry, their
// readers, and the stored forms the account cache writes and reads back.
//
// Reading rules shared by every record unless it says otherwise: something
// that is not a JSON object reads as none; a text form turns a number into
// its decimal text and an absent or null member into ""; an optional text is
// a string or null, and any other type makes the whole record unreadable; a
// bool counts only as a JSON bool; date-times are read with parseTimeOrNull.
// All records are plain values.
#pragma once

#include "app/core/date_time.h"
#include "app/core/json_file_store.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace zrv::app {

struct DeviceLockInfo {
    std::optional<QString> mac;
    std::optional<QString> name;
    bool operator==(const DeviceLockInfo&) const = default;
};

// The signed-in user.
struct AccountUser {
    QString id;
    QString username;
    std::optional<QString> displayName;
    std::optional<QString> email;
    std::optional<QString> avatarUrl;
    std::optional<bool> hasPassword;
    std::optional<QString> phone;
    std::optional<QString> birthDate;
    std::optional<QString> gender;
    std::optional<QString> address;
    std::optional<bool> emailVerified;
    DeviceLockInfo deviceLock;
    std::optional<bool> twoFactorEnabled;

    AccountUser withTwoFactorEnabled(std::optional<bool> enabled) const;
    bool operator==(const AccountUser&) const = default;
};

struct CommunityLink {
    QString name;
    QString url;
    std::optional<QString> logoUrl;
    bool operator==(const CommunityLink&) const = default;
};

// The update descriptor of the configuration's "macosUpdate".
struct AppUpdateInfo {
    qint64 latestBuild = 0;
    qint64 minBuild = 0;
    QString downloadUrl;
    QString sha256; // lower case
    QString notes;
    bool operator==(const AppUpdateInfo&) const = default;
};

// The app configuration; a default-constructed one is the configuration
// before the service answers and whenever an answer does not parse.
struct AppConfig {
    bool maintenance = false;
    QString maintenanceMessage;
    QString notice;
    std::optional<QString> noticeIcon;
    QString supportUrl;
    std::optional<bool> allowRegistration;
    std::optional<bool> requireEmailVerification;
    std::optional<std::vector<CommunityLink>> community;
    std::optional<AppUpdateInfo> macosUpdate;
    bool operator==(const AppConfig&) const = default;
};

struct InboxNotification {
    QString id;
    QString type;
    QString title;
    QString message;
    std::optional<QString> link;
    std::optional<DateTime> readAt;
    DateTime createdAt;
};

// The account-deletion pre-check.
struct DeleteCheck {
    QStringList blockers;
    bool needsPassword = true;
};

struct BrowserSignInStart {
    QString url;
    QString verifier;
    qint64 expiresInSeconds = 600;
};

// One sign-in session of the user.
struct LoginSession {
    QString id;
    QString userAgent;
    std::optional<QString> ip;
    std::optional<DateTime> lastUsedAt;
    bool current = false;
    bool active = true;
    std::optional<DateTime> revokedAt;
    std::optional<QString> revokedReason;
    std::optional<DateTime> endedAt;
    std::optional<QString> deviceName;
    std::optional<QString> endLabel;
};

struct SignInOptions {
    bool googleEnabled = false;
    std::optional<QString> googleClientId;
    bool appleEnabled = false;
};

// Data for turning the two-step sign-in on.
struct TwoFactorSetup {
    QString secret;
    QString account;
    std::optional<QByteArray> qrPng;
};

// The answer of a request that e-mails a code.
struct CodeSentInfo {
    qint64 resendAfterSeconds = 60;
};

// The text form of a value parsed as ISO 8601, in local time; none when it
// does not parse (an absent member included).
std::optional<DateTime> parseTimeOrNull(const Json& value);

std::optional<AccountUser> accountUserFromJson(const Json& data);
std::optional<AppConfig> parseAppConfig(const Json& data);
// An absent or null member gives none; a value that is not a list is a list
// of that one value; items that do not read are skipped.
std::optional<std::vector<CommunityLink>> parseCommunityLinks(const Json& member);
std::optional<CommunityLink> parseCommunityLink(const Json& data);
std::optional<AppUpdateInfo> parseAppUpdateInfo(const Json& data);
std::optional<InboxNotification> parseInboxNotification(const Json& data);
DeleteCheck parseDeleteCheck(const Json& data);
std::optional<BrowserSignInStart> parseBrowserSignInStart(const Json& data);
std::optional<LoginSession> parseLoginSession(const Json& data);
SignInOptions parseSignInOptions(const Json& data);
std::optional<TwoFactorSetup> parseTwoFactorSetup(const Json& data);
CodeSentInfo parseCodeSentInfo(const Json& data);

// Stored forms, keys in the order of the records' fields.
Json accountUserToJson(const AccountUser& user);
Json appConfigToJson(const AppConfig& config);
Json communityLinkToJson(const CommunityLink& link);
Json updateInfoToJson(const AppUpdateInfo& info);

} // namespace zrv::app
