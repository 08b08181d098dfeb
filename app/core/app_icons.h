// app/core app icons: the icons of the Material icon font the app shows, by
// codepoint. Widget-free, so services and models can name the icon of what
// they describe; the shared views draw them (iconText, iconFont).
#pragma once

namespace zrv::app {

// Icons of the Material icon font, by codepoint.
enum class AppIcon : char32_t {
    none = 0,
    checkCircle = 0xe86c,
    dangerous = 0xe99a, // octagon with a cross
    warning = 0xe002,
    info = 0xe88e,
    close = 0xe5cd,
    arrowBack = 0xe5c4,
    check = 0xe5ca,
    gridView = 0xe9b0,
    viewList = 0xe8ef,
    error = 0xe000,
    refresh = 0xe5d5,
    apple = 0xea80,
    person = 0xe7fd,
    games = 0xea28,
    keyboardArrowUp = 0xe316,
    keyboardArrowDown = 0xe313,
    keyboardArrowLeft = 0xe314,
    keyboardArrowRight = 0xe315,
    add = 0xe145,
    keyboard = 0xe312,
    keyboardHide = 0xe31a,
    moreVert = 0xe5d4,
    settings = 0xe8b8,
    backspace = 0xe14a,
    bookmarkAdd = 0xe598,
    keyboardBackspace = 0xe317,
    openWith = 0xe89f, // the four-way move arrows
    restartAlt = 0xf053,
    folderOpen = 0xe2c8,
    globe = 0xe80b,
    screenRotation = 0xe1c1,
    dashboard = 0xe871,
    lock = 0xe897,
    sync = 0xe627,
    power = 0xe8ac, // power_settings_new
    cloudOff = 0xe2c1,
    help = 0xe887,
    playArrow = 0xe037,
    bedtime = 0xef44, // a crescent moon
    hourglass = 0xe88b,
    stop = 0xe047,
    block = 0xe14b,
    download = 0xe2c4,     // file_download
    systemUpdate = 0xe62a,
    openInBrowser = 0xe89d,
    openInNew = 0xe89e,
    visibility = 0xe8f4,
    visibilityOff = 0xe8f5,
    badge = 0xea67,
    alternateEmail = 0xe0e6,
    dialpad = 0xe0bc,
    markEmailRead = 0xf18c,
    login = 0xea77,
    verifiedUser = 0xe8e8,
    pin = 0xf045,
    lockOpen = 0xe898,
    smartphone = 0xe32c,
    computer = 0xe30a,
    contentCopy = 0xe14d,
    radioChecked = 0xe837,
    radioUnchecked = 0xe836,
    search = 0xe8b6,
    searchOff = 0xea76,
    sort = 0xe164,
    swapVert = 0xe8d5,
    dragIndicator = 0xe945,
    moreHoriz = 0xe5d3,
    logout = 0xe9ba,
    tune = 0xe429,
    edit = 0xe3c9,
    deleteForever = 0xe92b,
    deleteOutline = 0xe92e,
    aspectRatio = 0xe85b,
    upgrade = 0xf0fb,
    apps = 0xe5c3,
    gamepad = 0xe30f,
    campaign = 0xef49,
    cardGiftcard = 0xe8f6,
    infoOutline = 0xe88f,
    star = 0xe838,
    whatshot = 0xe80e,
    build = 0xe869,
    event = 0xe878,
    favorite = 0xe87d,
    notificationsActive = 0xe7f7,
    videogameAsset = 0xe338, // the outlined game controller
    cloud = 0xe2bd,
    cloudQueue = 0xe2c2, // the outlined cloud
    playCircle = 0xe038,
    playCircleOutline = 0xe039,
    personOutline = 0xe7ff,
    settingsOutline = 0xe8b9, // settings_applications
    fileOpen = 0xe2c7, // folder_open
    history = 0xe889,
    language = 0xe894, // the globe
    support = 0xe0c6,
    zoomIn = 0xe8ff,
    darkMode = 0xe51c,
    rotate = 0xe41a, // screen_rotation
    palette = 0xe40a,
    brightnessAuto = 0xe1ab,
    lightMode = 0xe518,
    inventory = 0xe1a1, // the box
    group = 0xe7fb, // people
    chevronRight = 0xe5cc,
    memory = 0xe322, // a chip
};

} // namespace zrv::app
