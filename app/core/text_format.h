// app/core text format: the texts every screen builds from values: words
// capitalised the way the app writes its messages, durations in whole hours
// or days, and dates as dd/mm/yyyy.
#pragma once

#include "app/core/date_time.h"

#include <QString>

namespace zrv::app {

// Upper-cases every lower-case letter (Unicode Ll) that starts the text or
// follows white space, "(", "“", '"' or "«", unless the next character is an
// upper-case letter (Lu) or the non-blank run after it holds "://". Nothing
// else changes: mixed-case words and web addresses stay as they are.
QString capitalizeWords(const QString& text);

// "Dưới 1 Giờ" below one hour (negative included), "<h> Giờ" below a day,
// else "<days> Ngày" with the days rounded half away from zero.
QString formatDuration(Microseconds duration);

// dd/mm/yyyy and dd/mm/yyyy hh:mm from the value's own calendar fields: the
// zone it was read with, or local time.
QString formatDate(const DateTime& value);
QString formatDateTime(const DateTime& value);

} // namespace zrv::app
