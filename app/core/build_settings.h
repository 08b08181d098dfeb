// app/core build settings: names fixed when the app is built.
#pragma once

#include <string_view>

namespace zrv::app {

// The host part of the service's web address; also the name of the folder
// in HOME that holds the data folder.
inline constexpr std::string_view WEB_DOMAIN = ZRV_WEB_DOMAIN;
// The maker's reverse-domain identifier: the data folder's parent in older
// builds.
inline constexpr std::string_view OLD_DATA_PARENT = ZRV_OLD_DATA_PARENT;
// The product's display title, used as the data folder's name.
inline constexpr std::string_view DATA_FOLDER_NAME = "Vantorelle";
// This build's number: shown on the settings page, compared with update offers.
inline constexpr int APP_BUILD = 31;

} // namespace zrv::app
