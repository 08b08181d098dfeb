// session/demo_game: the built-in demo game.
#include "session/demo_game.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace zrv {

namespace {

constexpr std::int32_t KEY_UP = -1;
constexpr std::int32_t KEY_DOWN = -2;
constexpr std::int32_t KEY_LEFT = -3;
constexpr std::int32_t KEY_RIGHT = -4;
constexpr std::int32_t KEY_SELECT = -5;
constexpr std::int32_t KEY_SOFT_LEFT = -6;
constexpr std::int32_t KEY_SOFT_RIGHT = -7;
// The digit keys use the character codes of their digits, so '2' is 50 and '8' is 56.
constexpr std::int32_t KEY_2 = 50;
constexpr std::int32_t KEY_4 = 52;
constexpr std::int32_t KEY_5 = 53;
constexpr std::int32_t KEY_6 = 54;
constexpr std::int32_t KEY_8 = 56;

constexpr float SQUARE_SPEED = 90.0f; // pixels per second
constexpr float BOX_SPEED = 50.0f;
constexpr float DT_MAX = 0.1f;        // a long stall moves nothing further than one tenth of a second
constexpr std::int32_t SQUARE_SIDE = 14;
constexpr std::int32_t BOX_SIDE = 12;
constexpr std::int32_t BAR_HEIGHT = 18;
constexpr std::int32_t TILE = 16;
constexpr std::uint64_t MARKS_MAX = 20;

// Colours are laid out as alpha, red, green, blue from the top byte down, the order darken() takes
// apart.
constexpr std::uint32_t TILE_ODD = 0xFF388E3Cu;
constexpr std::uint32_t TILE_EVEN = 0xFF2E7D32u;
constexpr std::uint32_t ROAD = 0xFFA1887Fu;
constexpr std::uint32_t DASH = 0xFFFFF3E0u;
constexpr std::uint32_t BOX_FILL = 0xFFFF9800u;
constexpr std::uint32_t BOX_BORDER = 0xFF5D4037u;
constexpr std::uint32_t SQUARE_FLASH = 0xFFFFEB3Bu;
constexpr std::uint32_t SQUARE_FILL = 0xFF2962FFu;
constexpr std::uint32_t WHITE = 0xFFFFFFFFu;
constexpr std::uint32_t SOFT_KEY_HELD = 0xFFC4B5FDu;
constexpr std::uint32_t SOFT_KEY = 0xFF6D28D9u;

// Truncation toward zero that saturates at the 32-bit limits; NaN becomes 0.
std::int32_t truncate(float value)
{
    // Tested first because NaN fails both comparisons below, and converting it to an integer is
    // undefined.
    if (std::isnan(value))
        return 0;
    // The bound is 2^31, which a float holds exactly; the largest 32-bit integer, 2^31 - 1, has no
    // exact float.
    if (value >= 2147483648.0f)
        return std::numeric_limits<std::int32_t>::max();
    if (value <= -2147483648.0f)
        return std::numeric_limits<std::int32_t>::min();
    return std::int32_t(value);
}

// Scene coordinates are computed wide and stored saturated into drawing arguments.
std::int32_t narrow(std::int64_t value)
{
    return std::int32_t(std::clamp<std::int64_t>(value, INT32_MIN, INT32_MAX));
}

// Each colour channel scaled by 79/255, alpha made opaque.
void darken(FrameBuffer& frame, std::uint32_t row_begin, std::uint32_t row_end, std::uint32_t columns)
{
    // Writes straight into the pixels without clipping, so callers must keep row_end within the
    // frame height and columns within its width.
    std::span<std::uint32_t> pixels = frame.pixels();
    for (std::uint32_t row = row_begin; row < row_end; ++row) {
        std::uint32_t* line = pixels.data() + std::size_t(row) * frame.width();
        for (std::uint32_t column = 0; column < columns; ++column) {
            std::uint32_t p = line[column];
            // Multiplying before dividing keeps the precision: a channel of 128 becomes 10112 /
            // 255, which is 39.
            std::uint32_t r = ((p >> 16) & 0xFF) * 79 / 255;
            std::uint32_t g = ((p >> 8) & 0xFF) * 79 / 255;
            std::uint32_t b = (p & 0xFF) * 79 / 255;
            line[column] = 0xFF000000u | (r << 16) | (g << 8) | b;
        }
    }
}

} // namespace

DemoGame::DemoGame(std::uint32_t width, std::uint32_t height)
{
    // Must come first, since the starting position is worked out from the scene size it sets.
    set_size(width, height);
    // Half the square's side is taken off to centre it. The scene is at least 32 wide and 48 high,
    // so these unsigned subtractions cannot wrap.
    m_square_x = float(m_scene_width / 2 - 7);
    m_square_y = float(m_scene_height / 2 - 7);
}

void DemoGame::set_size(std::uint32_t width, std::uint32_t height)
{
    m_width = width;
    m_height = height;
    // The frame keeps the requested size while the layout has a minimum: a 20 x 20 request shows
    // the top-left part of a 32 x 48 scene.
    m_scene_width = std::max<std::uint32_t>(width, 32);
    m_scene_height = std::max<std::uint32_t>(height, 48);
}

void DemoGame::handle(const InputEvent& event)
{
    if (auto* down = std::get_if<InputEvent::KeyDown>(&event.value)) {
        m_held_keys.insert(down->code);
        // Any key press cancels the pointer's target, even a key that does not steer.
        m_target_active = false;
        if (down->code == KEY_SELECT || down->code == KEY_5)
            m_flash = 1.0f;
    } else if (auto* up = std::get_if<InputEvent::KeyUp>(&event.value)) {
        m_held_keys.erase(up->code);
    } else if (auto* pointer = std::get_if<InputEvent::Pointer>(&event.value)) {
        if (pointer->kind != InputEvent::Pointer::UP) {
            // Half a side is subtracted so that the square's centre, not its corner, goes to the
            // pointer. The 64-bit step avoids overflow at the lowest coordinate.
            m_target_x = float(std::int64_t(pointer->x) - SQUARE_SIDE / 2);
            m_target_y = float(std::int64_t(pointer->y) - SQUARE_SIDE / 2);
            // Letting go of the pointer does not clear the target, so a single tap sends the
            // square all the way.
            m_target_active = true;
        }
    } else if (std::holds_alternative<InputEvent::Char>(event.value)) {
        ++m_typed_count;
    } else if (auto* resize = std::get_if<InputEvent::Resize>(&event.value)) {
        set_size(resize->width, resize->height);
    }
}

void DemoGame::update(Duration elapsed)
{
    // After a stall of five seconds dt is still 0.1, so the square moves at most 9 pixels along an
    // axis.
    float dt = std::min(std::chrono::duration<float>(elapsed).count(), DT_MAX);
    m_time += dt;

    float hy = 0.0f;
    if (held(KEY_UP) || held(KEY_2))
        hy = -1.0f;
    // Added rather than assigned, so opposite keys held together cancel to 0.
    if (held(KEY_DOWN) || held(KEY_8))
        hy += 1.0f;
    float hx = 0.0f;
    if (held(KEY_LEFT) || held(KEY_4))
        hx = -1.0f;
    if (held(KEY_RIGHT) || held(KEY_6))
        hx += 1.0f;

    // An active target replaces the key direction, so keys already held do not steer until the
    // square arrives.
    if (m_target_active) {
        float dx = m_target_x - m_square_x;
        float dy = m_target_y - m_square_y;
        float length = std::sqrt(dx * dx + dy * dy);
        // Within two pixels counts as arrived, which also keeps a zero length out of the divisions
        // below.
        if (length < 2.0f) {
            m_target_active = false;
        } else {
            // Dividing by the length gives a unit vector, so the square heads for the target at 90
            // pixels per second whatever the angle.
            hx = dx / length;
            hy = dy / length;
        }
    }

    float right_limit = float(std::max<std::int64_t>(std::int64_t(m_scene_width) - SQUARE_SIDE, 0));
    // The 32 is the bottom bar (18) plus the square (14): a scene 320 high gives 288. In the
    // lowest scene, 48, the result 16 is raised to 18 so that the limits do not cross.
    float bottom_limit = float(std::max<std::int64_t>(std::int64_t(m_scene_height) - 32, BAR_HEIGHT));
    m_square_x = std::min(right_limit, std::max(0.0f, m_square_x + SQUARE_SPEED * hx * dt));
    m_square_y = std::min(bottom_limit, std::max(float(BAR_HEIGHT), m_square_y + SQUARE_SPEED * hy * dt));

    m_box_x += BOX_SPEED * m_box_direction * dt;
    float box_limit = float(std::max<std::int64_t>(std::int64_t(m_scene_width) - BOX_SIDE, 0));
    // The box is put back on the edge as it turns. Left outside, it could turn again on the next
    // update and stick there. In a scene 240 wide, a box reaching 231 returns to 228 and heads
    // left.
    if (m_box_x < 0.0f || m_box_x > box_limit) {
        m_box_direction = -m_box_direction;
        m_box_x = std::clamp(m_box_x, 0.0f, box_limit);
    }

    // Falls by 3 per second, so a full flash lasts about a third of a second.
    m_flash = std::max(0.0f, m_flash - 3.0f * dt);
}

void DemoGame::render(FrameBuffer& frame)
{
    frame.resize(m_width, m_height);
    const std::int64_t frame_width = frame.width();
    const std::int64_t frame_height = frame.height();
    const std::int64_t w = m_scene_width;
    const std::int64_t h = m_scene_height;
    // The scene can be wider than the frame, so this smaller width also bounds the direct pixel
    // writes in darken().
    const std::int64_t visible_width = std::min(w, frame_width);

    // Only tiles that can reach the frame are drawn; the rest would be clipped.
    const std::int64_t tile_columns = (visible_width + TILE - 1) / TILE;
    // Rounded up so that a partly visible tile is drawn: 320 rows need 20 tiles, 321 need 21.
    const std::int64_t tile_rows = (std::min(h, frame_height) + TILE - 1) / TILE;
    for (std::int64_t i = 0; i < tile_rows; ++i) {
        for (std::int64_t j = 0; j < tile_columns; ++j)
            frame.fill_rect(narrow(TILE * j), narrow(TILE * i), TILE, TILE, (i + j) % 2 == 1 ? TILE_ODD : TILE_EVEN);
    }

    // In a scene 320 high the road starts at row 213 and its dashes at row 222.
    const std::int64_t road_y = 2 * h / 3;
    frame.fill_rect(0, narrow(road_y), narrow(visible_width), 20, ROAD);

    // Lane dashes drift left at 30 pixels per second.
    for (std::int64_t x = -(truncate(m_time * 30.0f) % 24); x < std::min(w, frame_width); x += 24)
        frame.fill_rect(narrow(x), narrow(road_y + 9), 12, 2, DASH);

    const std::int32_t box_x = truncate(m_box_x);
    const std::int32_t box_y = narrow(7 * h / 20);
    frame.fill_rect(box_x, box_y, BOX_SIDE, BOX_SIDE, BOX_FILL);
    frame.draw_rect(box_x, box_y, BOX_SIDE, BOX_SIDE, BOX_BORDER);

    const std::int32_t square_x = truncate(m_square_x);
    const std::int32_t square_y = truncate(m_square_y);
    // The flash does not fade on screen: the highlight colour stays until m_flash reaches 0.
    frame.fill_rect(square_x, square_y, SQUARE_SIDE, SQUARE_SIDE, m_flash > 0.0f ? SQUARE_FLASH : SQUARE_FILL);
    frame.draw_rect(square_x, square_y, SQUARE_SIDE, SQUARE_SIDE, WHITE);

    // Done after the scene and before the marks, so the bar shows the scene dimmed while the marks
    // stay bright.
    darken(frame, 0, std::uint32_t(std::min<std::int64_t>(frame_height, BAR_HEIGHT)), std::uint32_t(visible_width));

    const std::int32_t marks = std::int32_t(std::min(m_typed_count, MARKS_MAX));
    // Marks are 7 wide and 9 apart, so the twentieth covers columns 175 to 181.
    for (std::int32_t i = 0; i < marks; ++i)
        frame.fill_rect(4 + 9 * i, 5, 7, 8, WHITE);

    const std::int64_t bottom_bar = std::max<std::int64_t>(h - BAR_HEIGHT, 0);
    // In a frame much shorter than the scene the bar lies below the visible rows: a frame 20 high
    // has a scene of 48, whose bar starts at row 30.
    if (bottom_bar < frame_height)
        darken(frame, std::uint32_t(bottom_bar), std::uint32_t(std::min(h, frame_height)), std::uint32_t(visible_width));

    // The indicators are drawn after the darkening to keep their colours. Being 10 high and
    // starting 14 above the scene's bottom, they have 4 rows of the bar above and below.
    frame.fill_rect(4, narrow(h - 14), 30, 10, held(KEY_SOFT_LEFT) ? SOFT_KEY_HELD : SOFT_KEY);
    frame.fill_rect(narrow(w - 34), narrow(h - 14), 30, 10, held(KEY_SOFT_RIGHT) ? SOFT_KEY_HELD : SOFT_KEY);
}

} // namespace zrv
