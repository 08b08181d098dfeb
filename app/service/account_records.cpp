// app/service account records: readers and stored forms.
#include "app/service/account_records.h"

#include "app/service/json_members.h"

#include <cmath>
#include <limits>

namespace zrv::app {

namespace {

using json_members::boolMember;
using json_members::exactlyTrue;
using json_members::integerMember;
using json_members::integerValue;
using json_members::member;
using json_members::textForm;
using json_members::textOrNone;

// Turns JSON into the account records and some records back into the JSON kept on this machine.
// The user and the app config are read by the same function whether the JSON is fresh from the
// service or stored, so their writers must use keys and forms those readers accept. A missing
// essential, such as an id, makes a whole record unreadable, while lesser members fall back to a
// default or to none. Flags that may be unknown stay three-valued: true, false or unset.
const QString DEFAULT_LINK_NAME = QStringLiteral("Cộng Đồng");
// Fills in for an absent icon when the config is written; reading leaves it as none.
const QString DEFAULT_NOTICE_ICON = QStringLiteral("bell");
const QString PNG_DATA_PREFIX = QStringLiteral("data:image/png;base64,");

// A string or null (absent counts as null). False when the member has any
// other type: the record then does not read.
bool readOptionalText(const Json& object, const char* key, std::optional<QString>& out)
{
    const Json* value = member(object, key);
    // Cleared first, so a value from before never survives a missing, null or wrongly typed
    // member.
    out.reset();
    if (!value || value->is_null())
        return true;
    if (!value->is_string())
        return false;
    out = jsonString(*value);
    return true;
}

// A string that is not empty after trimming, kept trimmed.
std::optional<QString> trimmedTextOrNone(const Json& object, const char* key)
{
    const auto found = textOrNone(object, key);
    if (!found || found->trimmed().isEmpty())
        return std::nullopt;
    return found->trimmed();
}

// A missing member and a time that does not parse both give none.
std::optional<DateTime> dateMember(const Json& object, const char* key)
{
    const Json* value = member(object, key);
    return value ? parseTimeOrNull(*value) : std::nullopt;
}

// A number cut to its integer part; 0 when absent or null; none (the record
// does not read) for any other type.
std::optional<qint64> truncatedNumber(const Json& object, const char* key)
{
    const Json* value = member(object, key);
    if (!value || value->is_null())
        return 0;
    if (!value->is_number())
        return std::nullopt;
    // Whole numbers skip the double below, which cannot hold all integers above 2^53 exactly.
    if (value->is_number_integer())
        return integerValue(*value);
    // Cuts toward zero: 12.9 gives 12 and -12.9 gives -12.
    const double truncated = std::trunc(value->get<double>());
    // NaN compares false with everything, so it would pass both range checks and reach the cast.
    if (std::isnan(truncated))
        return 0;
    // Casting a double outside the qint64 range is undefined. The limit lies a little below 2^63,
    // about 9.22e18, and the two checks catch the infinities too.
    if (truncated >= 9.2e18)
        return std::numeric_limits<qint64>::max();
    if (truncated <= -9.2e18)
        return std::numeric_limits<qint64>::min();
    return qint64(truncated);
}

Json text(const QString& value)
{
    return Json(value.toStdString());
}

Json optionalTextJson(const std::optional<QString>& value)
{
    return value ? text(*value) : Json();
}

} // namespace

AccountUser AccountUser::withTwoFactorEnabled(std::optional<bool> enabled) const
{
    // Changes a copy, so the user it is called on stays as it was; none sets the flag back to
    // unknown.
    AccountUser copy = *this;
    copy.twoFactorEnabled = enabled;
    return copy;
}

std::optional<DateTime> parseTimeOrNull(const Json& value)
{
    // The value is turned to text first, whatever its type, and the parser decides. The result is
    // in local time.
    const auto parsed = parseIsoDateTime(jsonToText(value));
    if (!parsed)
        return std::nullopt;
    return parsed->toLocal();
}

// Needs id and username; the other members may be absent. A text member of the wrong type rejects
// the whole user, so the caller never gets a half-read one.
std::optional<AccountUser> accountUserFromJson(const Json& data)
{
    const auto id = textOrNone(data, "id");
    const auto username = textOrNone(data, "username");
    if (!id || !username)
        return std::nullopt;
    AccountUser user;
    user.id = *id;
    user.username = *username;
    // The chain stops at the first member that does not read. Absent and null texts count as read,
    // and leave none.
    const bool textsRead = readOptionalText(data, "displayName", user.displayName)
        && readOptionalText(data, "email", user.email) && readOptionalText(data, "avatarUrl", user.avatarUrl)
        && readOptionalText(data, "phone", user.phone) && readOptionalText(data, "birthDate", user.birthDate)
        && readOptionalText(data, "gender", user.gender) && readOptionalText(data, "address", user.address);
    if (!textsRead)
        return std::nullopt;
    // Unset when the service does not say, which is not the same as false.
    user.hasPassword = boolMember(data, "hasPassword");
    // The service sends the verification time; the stored form carries the
    // flag itself.
    if (const Json* verifiedAt = member(data, "emailVerifiedAt"))
        user.emailVerified = !verifiedAt->is_null();
    else
        user.emailVerified = boolMember(data, "emailVerified");
    // A missing lock, or one that is not an object, leaves both fields unset. A lock whose mac or
    // name has the wrong type rejects the user.
    if (const Json* lock = member(data, "deviceLock"); lock && lock->is_object()) {
        if (!readOptionalText(*lock, "mac", user.deviceLock.mac)
            || !readOptionalText(*lock, "name", user.deviceLock.name))
            return std::nullopt;
    }
    user.twoFactorEnabled = boolMember(data, "twoFactorEnabled");
    return user;
}

Json accountUserToJson(const AccountUser& user)
{
    // Written so that accountUserFromJson() gives the same user back. Texts that are none become
    // null, which reads as none again.
    Json out = Json::object();
    out["id"] = text(user.id);
    out["username"] = text(user.username);
    out["displayName"] = optionalTextJson(user.displayName);
    out["email"] = optionalTextJson(user.email);
    out["avatarUrl"] = optionalTextJson(user.avatarUrl);
    // An unknown flag is left out, so it reads back as unknown instead of false.
    if (user.hasPassword)
        out["hasPassword"] = *user.hasPassword;
    out["phone"] = optionalTextJson(user.phone);
    out["birthDate"] = optionalTextJson(user.birthDate);
    out["gender"] = optionalTextJson(user.gender);
    out["address"] = optionalTextJson(user.address);
    // Stored as the flag. An emailVerifiedAt key must not be written here, since the reader would
    // prefer it.
    if (user.emailVerified)
        out["emailVerified"] = *user.emailVerified;
    // The mac decides whether a lock is stored; a name without one is dropped.
    if (user.deviceLock.mac) {
        Json lock = Json::object();
        lock["mac"] = text(*user.deviceLock.mac);
        lock["name"] = optionalTextJson(user.deviceLock.name);
        out["deviceLock"] = std::move(lock);
    }
    if (user.twoFactorEnabled)
        out["twoFactorEnabled"] = *user.twoFactorEnabled;
    return out;
}

std::optional<CommunityLink> parseCommunityLink(const Json& data)
{
    // A link without an address is no link; a missing or blank name gets the default instead.
    const auto url = trimmedTextOrNone(data, "url");
    if (!url)
        return std::nullopt;
    CommunityLink link;
    link.name = textForm(data, "name").trimmed();
    if (link.name.isEmpty())
        link.name = DEFAULT_LINK_NAME;
    link.url = *url;
    link.logoUrl = trimmedTextOrNone(data, "logoUrl");
    return link;
}

std::optional<std::vector<CommunityLink>> parseCommunityLinks(const Json& value)
{
    // None means no list was given, which differs from an empty list.
    if (value.is_null() || value.is_discarded())
        return std::nullopt;
    // A single object is read like a list of one: null gives none, [] gives an empty list, and one
    // object with a url gives one link.
    const Json items = value.is_array() ? value : Json::array({ value });
    std::vector<CommunityLink> links;
    for (const Json& item : items) {
        if (auto link = parseCommunityLink(item))
            links.push_back(std::move(*link));
    }
    return links;
}

Json communityLinkToJson(const CommunityLink& link)
{
    Json out = Json::object();
    out["name"] = text(link.name);
    out["url"] = text(link.url);
    if (link.logoUrl)
        out["logoUrl"] = text(*link.logoUrl);
    return out;
}

std::optional<AppUpdateInfo> parseAppUpdateInfo(const Json& data)
{
    if (!data.is_object())
        return std::nullopt;
    // A missing build number counts as 0, but one sent as text, such as "12", makes the update
    // unreadable.
    const auto latest = truncatedNumber(data, "latestBuild");
    const auto min = truncatedNumber(data, "minBuild");
    if (!latest || !min)
        return std::nullopt;
    // The hash is lowercased, so later comparisons can use one letter case.
    return AppUpdateInfo { *latest, *min, textForm(data, "downloadUrl"), textForm(data, "sha256").toLower(),
        textForm(data, "notes") };
}

Json updateInfoToJson(const AppUpdateInfo& info)
{
    Json out = Json::object();
    out["latestBuild"] = info.latestBuild;
    out["minBuild"] = info.minBuild;
    out["downloadUrl"] = text(info.downloadUrl);
    out["sha256"] = text(info.sha256);
    out["notes"] = text(info.notes);
    return out;
}

std::optional<AppConfig> parseAppConfig(const Json& data)
{
    if (!data.is_object())
        return std::nullopt;
    AppConfig config;
    // Anything but a plain true leaves maintenance off, so a malformed value does not shut the
    // app.
    config.maintenance = exactlyTrue(data, "maintenance");
    config.maintenanceMessage = textForm(data, "maintenanceMessage");
    config.notice = textForm(data, "notice");
    config.noticeIcon = textOrNone(data, "noticeIcon");
    config.supportUrl = textForm(data, "supportUrl");
    // These two keep "not said" apart from false, and the caller chooses what that means.
    config.allowRegistration = boolMember(data, "allowRegistration");
    config.requireEmailVerification = boolMember(data, "requireEmailVerification");
    if (const Json* community = member(data, "community"))
        config.community = parseCommunityLinks(*community);
    // An update that does not read leaves this field empty and the rest of the config usable.
    if (const Json* update = member(data, "macosUpdate"))
        config.macosUpdate = parseAppUpdateInfo(*update);
    return config;
}

Json appConfigToJson(const AppConfig& config)
{
    Json out = Json::object();
    out["maintenance"] = config.maintenance;
    out["maintenanceMessage"] = text(config.maintenanceMessage);
    out["notice"] = text(config.notice);
    // An absent icon is stored as "bell", so a stored config reads back with that icon rather than
    // none.
    out["noticeIcon"] = text(config.noticeIcon.value_or(DEFAULT_NOTICE_ICON));
    out["supportUrl"] = text(config.supportUrl);
    if (config.allowRegistration)
        out["allowRegistration"] = *config.allowRegistration;
    if (config.requireEmailVerification)
        out["requireEmailVerification"] = *config.requireEmailVerification;
    // An empty list is written as [], which keeps it apart from none when read again.
    if (config.community) {
        Json links = Json::array();
        for (const CommunityLink& link : *config.community)
            links.push_back(communityLinkToJson(link));
        out["community"] = std::move(links);
    }
    if (config.macosUpdate)
        out["macosUpdate"] = updateInfoToJson(*config.macosUpdate);
    return out;
}

std::optional<InboxNotification> parseInboxNotification(const Json& data)
{
    const auto id = textOrNone(data, "id");
    if (!id)
        return std::nullopt;
    InboxNotification item;
    item.id = *id;
    item.type = textForm(data, "type");
    item.title = textForm(data, "title");
    item.message = textForm(data, "message");
    item.link = textOrNone(data, "link");
    // None here is what marks an item as unread.
    item.readAt = dateMember(data, "readAt");
    // An item without a readable creation time takes the moment of reading, so createdAt always
    // holds a value to compare.
    item.createdAt = dateMember(data, "createdAt").value_or(DateTime::now());
    return item;
}

DeleteCheck parseDeleteCheck(const Json& data)
{
    DeleteCheck check;
    if (const Json* blockers = member(data, "blockers"); blockers && blockers->is_array()) {
        for (const Json& item : *blockers) {
            // Entries that are not text are skipped and the others kept.
            if (item.is_string())
                check.blockers.append(jsonString(item));
        }
    }
    // An unset optional is not equal to false, so a missing flag gives true: the password is asked
    // for unless the service plainly says it is not needed.
    check.needsPassword = boolMember(data, "needsPassword") != false;
    return check;
}

std::optional<BrowserSignInStart> parseBrowserSignInStart(const Json& data)
{
    const auto url = textOrNone(data, "url");
    const auto verifier = textOrNone(data, "verifier");
    if (!url || !verifier)
        return std::nullopt;
    // Absent and non-positive lifetimes both become 600 seconds: 0 gives 600, while 300 stays 300.
    const qint64 expires = integerMember(data, "expiresInSeconds").value_or(600);
    return BrowserSignInStart { *url, *verifier, expires < 1 ? 600 : expires };
}

std::optional<LoginSession> parseLoginSession(const Json& data)
{
    const auto id = textOrNone(data, "id");
    if (!id)
        return std::nullopt;
    LoginSession session;
    session.id = *id;
    session.userAgent = textForm(data, "userAgent");
    // A wrongly typed ip rejects the session, unlike the members below, which fall back.
    if (!readOptionalText(data, "ip", session.ip))
        return std::nullopt;
    session.lastUsedAt = dateMember(data, "lastUsedAt");
    // The two defaults differ: a session counts as current only on a plain true, but as active
    // unless it is plainly false.
    session.current = exactlyTrue(data, "current");
    session.active = boolMember(data, "active") != false;
    session.revokedAt = dateMember(data, "revokedAt");
    session.revokedReason = textOrNone(data, "revokedReason");
    session.endedAt = dateMember(data, "endedAt");
    session.deviceName = trimmedTextOrNone(data, "deviceName");
    session.endLabel = textOrNone(data, "endLabel");
    // An empty label is turned into none, so a label that is set always has text.
    if (session.endLabel && session.endLabel->isEmpty())
        session.endLabel.reset();
    return session;
}

SignInOptions parseSignInOptions(const Json& data)
{
    // Never fails: a provider that is missing or not an object keeps the record's defaults.
    SignInOptions options;
    if (const Json* google = member(data, "google"); google && google->is_object()) {
        options.googleEnabled = exactlyTrue(*google, "enabled");
        options.googleClientId = textOrNone(*google, "clientId");
    }
    if (const Json* apple = member(data, "apple"); apple && apple->is_object())
        options.appleEnabled = exactlyTrue(*apple, "enabled");
    return options;
}

std::optional<TwoFactorSetup> parseTwoFactorSetup(const Json& data)
{
    const auto secret = textOrNone(data, "secret");
    // The otpauthUrl must be there for the setup to count as complete, though its text is not
    // kept.
    if (!secret || !textOrNone(data, "otpauthUrl"))
        return std::nullopt;
    TwoFactorSetup setup;
    setup.secret = *secret;
    setup.account = textForm(data, "account");
    const auto qr = textOrNone(data, "qrDataUrl");
    // The picture is optional. With another prefix, or none, the setup is still returned and can
    // be finished with the secret.
    if (qr && qr->startsWith(PNG_DATA_PREFIX)) {
        // Decoding starts after the prefix's comma, at index 22. Bad base64 stops it with an
        // error, so qrPng never gets part of an image.
        const auto decoded = QByteArray::fromBase64Encoding(
            qr->mid(qr->indexOf(QLatin1Char(',')) + 1).toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
        if (decoded)
            setup.qrPng = *decoded;
    }
    return setup;
}

CodeSentInfo parseCodeSentInfo(const Json& data)
{
    // The wait falls back to 60 seconds when no number can be read; one that is read is passed on
    // unchanged.
    return CodeSentInfo { integerMember(data, "resendAfterSeconds").value_or(60) };
}

} // namespace zrv::app
