// image: decoders and encoder over libpng, libjpeg-turbo and giflib.
//
// libpng and libjpeg report fatal errors by calling an error routine that must
// not return; we make it longjmp. A longjmp that crosses a C++ frame with live
// destructors is undefined, so every setjmp sits in a small `run_*` function
// that holds only C structs and raw pointers, and all memory those functions
// take is kept in a job record that the C++ caller frees afterwards. Every
// size is checked against the pixel and memory limits before it is allocated.
#include "image/image.h"

#include <algorithm>
#include <csetjmp>
#include <cstdlib>
#include <cstring>
#include <new>

#include <cstdio>  // jpeglib.h needs FILE

#include <gif_lib.h>
#include <jpeglib.h>
#include <jerror.h>
#include <png.h>

namespace zrv::midp {
namespace {

constexpr std::uint32_t opaque_grey(std::uint32_t g)
{
    return 0xFF000000u | (g * 0x010101u);
}

constexpr std::uint32_t argb(std::uint32_t a, std::uint32_t r, std::uint32_t g, std::uint32_t b)
{
    return (a << 24) | (r << 16) | (g << 8) | b;
}

// Frees a malloc'd buffer of a decoder job when the C++ side is done with it.
struct FreeOnExit {
    void* pointer;
    ~FreeOnExit() { std::free(pointer); }
};

// ---------------------------------------------------------------- PNG reading

struct PngReadJob {
    const std::uint8_t* data = nullptr;
    std::size_t size = 0;
    std::size_t position = 0;
    // Filled by run_png_decode.
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    int color_type = 0;
    std::size_t row_bytes = 0;
    std::uint8_t* buffer = nullptr;  // malloc'd, height * row_bytes
    png_bytep* rows = nullptr;       // malloc'd, height entries
};

void png_fail(png_structp png, png_const_charp)
{
    png_longjmp(png, 1);
}

void png_ignore_warning(png_structp, png_const_charp) {}

void png_read_from_job(png_structp png, png_bytep out, std::size_t count)
{
    auto* job = static_cast<PngReadJob*>(png_get_io_ptr(png));
    if (count > job->size - job->position)
        png_error(png, "unexpected end of data");
    std::memcpy(out, job->data + job->position, count);
    job->position += count;
}

// Decodes into job->buffer as 8-bit grey, grey+alpha, RGB or RGBA rows.
// No C++ object may live in this frame: libpng longjmps back to its setjmp.
bool run_png_decode(PngReadJob* job)
{
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, png_fail, png_ignore_warning);
    if (png == nullptr)
        return false;
    png_infop info = png_create_info_struct(png);
    if (info == nullptr) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        return false;
    }
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    png_set_read_fn(png, job, png_read_from_job);
    // Game files are often written by old tools with sloppy checksums; the
    // picture is still what the author meant, so mismatches are not errors.
    png_set_crc_action(png, PNG_CRC_QUIET_USE, PNG_CRC_QUIET_USE);
#ifdef PNG_IGNORE_ADLER32
    png_set_option(png, PNG_IGNORE_ADLER32, PNG_OPTION_ON);
#endif
    // Dimensions are bounded by the pixel count below, not per side.
    png_set_user_limits(png, 0x7FFFFFFF, 0x7FFFFFFF);
    png_set_chunk_malloc_max(png, DECODER_MEMORY_LIMIT);

    png_read_info(png, info);
    png_uint_32 width = png_get_image_width(png, info);
    png_uint_32 height = png_get_image_height(png, info);
    if (width == 0 || height == 0 || std::uint64_t(width) * height > MAX_IMAGE_PIXELS)
        png_error(png, "image too large");

    png_set_expand(png);     // palette -> RGB(A), grey < 8 bits -> 8, tRNS -> alpha
    png_set_strip_16(png);   // 16-bit samples -> their high byte
    png_set_interlace_handling(png);
    png_read_update_info(png, info);

    job->width = width;
    job->height = height;
    job->color_type = png_get_color_type(png, info);
    job->row_bytes = png_get_rowbytes(png, info);
    if (job->row_bytes == 0 || job->row_bytes > DECODER_MEMORY_LIMIT / height)
        png_error(png, "image needs too much memory");
    job->buffer = static_cast<std::uint8_t*>(std::malloc(job->row_bytes * height));
    job->rows = static_cast<png_bytep*>(std::malloc(sizeof(png_bytep) * height));
    if (job->buffer == nullptr || job->rows == nullptr)
        png_error(png, "out of memory");
    for (png_uint_32 y = 0; y < height; ++y)
        job->rows[y] = job->buffer + y * job->row_bytes;

    // Only the image data is needed; what follows it (IEND, trailing text
    // chunks) is not read, so a file cut after its last IDAT still decodes.
    png_read_image(png, job->rows);
    png_destroy_read_struct(&png, &info, nullptr);
    return true;
}

std::optional<DecodedImage> convert_png_rows(const PngReadJob& job)
{
    int channels = 0;
    switch (job.color_type) {
    case PNG_COLOR_TYPE_GRAY: channels = 1; break;
    case PNG_COLOR_TYPE_GRAY_ALPHA: channels = 2; break;
    case PNG_COLOR_TYPE_RGB: channels = 3; break;
    case PNG_COLOR_TYPE_RGB_ALPHA: channels = 4; break;
    default: return std::nullopt;  // still indexed: not a picture we can give out
    }
    if (job.row_bytes < std::size_t(channels) * job.width)
        return std::nullopt;

    DecodedImage image;
    image.width = job.width;
    image.height = job.height;
    image.pixels.resize(std::size_t(job.width) * job.height);
    std::uint32_t* out = image.pixels.data();
    for (std::uint32_t y = 0; y < job.height; ++y) {
        const std::uint8_t* p = job.buffer + std::size_t(y) * job.row_bytes;
        for (std::uint32_t x = 0; x < job.width; ++x, p += channels) {
            switch (channels) {
            case 1: *out++ = opaque_grey(p[0]); break;
            case 2: *out++ = (std::uint32_t(p[1]) << 24) | (p[0] * 0x010101u); break;
            case 3: *out++ = argb(0xFF, p[0], p[1], p[2]); break;
            default: *out++ = argb(p[3], p[0], p[1], p[2]); break;
            }
        }
    }
    return image;
}

// --------------------------------------------------------------- JPEG reading

struct JpegErrorManager {
    jpeg_error_mgr base;
    std::jmp_buf jump;
};

void jpeg_fail(j_common_ptr cinfo)
{
    std::longjmp(reinterpret_cast<JpegErrorManager*>(cinfo->err)->jump, 1);
}

// Warnings are silent, except that running out of data is a failure: libjpeg
// would pad the rest of the picture with grey, and a truncated file must not
// pass for a picture.
void jpeg_message(j_common_ptr cinfo, int level)
{
    if (level < 0 && cinfo->err->msg_code == JWRN_JPEG_EOF)
        jpeg_fail(cinfo);
}

void jpeg_quiet(j_common_ptr) {}

struct JpegJob {
    const std::uint8_t* data = nullptr;
    std::size_t size = 0;
    // Filled by run_jpeg_decode.
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    int components = 0;             // 1 grey, 3 RGB, 4 CMYK
    std::uint8_t* buffer = nullptr; // malloc'd, height * width * components
};

// No C++ object may live in this frame: the error manager longjmps back here.
bool run_jpeg_decode(JpegJob* job)
{
    jpeg_decompress_struct cinfo;
    JpegErrorManager errors;
    std::memset(&cinfo, 0, sizeof cinfo);
    cinfo.err = jpeg_std_error(&errors.base);
    errors.base.error_exit = jpeg_fail;
    errors.base.emit_message = jpeg_message;
    errors.base.output_message = jpeg_quiet;
    if (setjmp(errors.jump)) {
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    jpeg_create_decompress(&cinfo);
    // Multi-scan files keep coefficient buffers for the whole image; without
    // backing store, exceeding this makes libjpeg fail instead of allocate.
    cinfo.mem->max_memory_to_use = long(DECODER_MEMORY_LIMIT);
    jpeg_mem_src(&cinfo, job->data, static_cast<unsigned long>(job->size));
    jpeg_read_header(&cinfo, TRUE);

    // The header alone decides: nothing image-sized is allocated before this.
    if (cinfo.image_width == 0 || cinfo.image_height == 0
        || std::uint64_t(cinfo.image_width) * cinfo.image_height > MAX_IMAGE_PIXELS)
        jpeg_fail(reinterpret_cast<j_common_ptr>(&cinfo));
    switch (cinfo.jpeg_color_space) {
    case JCS_GRAYSCALE: cinfo.out_color_space = JCS_GRAYSCALE; break;
    case JCS_CMYK:
    case JCS_YCCK: cinfo.out_color_space = JCS_CMYK; break;
    default:
        if (cinfo.num_components != 3)
            jpeg_fail(reinterpret_cast<j_common_ptr>(&cinfo));
        cinfo.out_color_space = JCS_RGB;
        break;
    }
    cinfo.scale_num = 1;
    cinfo.scale_denom = 1;

    jpeg_start_decompress(&cinfo);
    if (cinfo.output_width != cinfo.image_width || cinfo.output_height != cinfo.image_height)
        jpeg_fail(reinterpret_cast<j_common_ptr>(&cinfo));
    job->width = cinfo.output_width;
    job->height = cinfo.output_height;
    job->components = cinfo.output_components;
    std::size_t row_bytes = std::size_t(job->width) * job->components;
    job->buffer = static_cast<std::uint8_t*>(std::malloc(row_bytes * job->height));
    if (job->buffer == nullptr)
        jpeg_fail(reinterpret_cast<j_common_ptr>(&cinfo));
    while (cinfo.output_scanline < cinfo.output_height) {
        JSAMPROW row = job->buffer + std::size_t(cinfo.output_scanline) * row_bytes;
        jpeg_read_scanlines(&cinfo, &row, 1);
    }
    // jpeg_finish_decompress is skipped on purpose: it only checks the end
    // marker, and a sequential file without one is still a whole picture.
    jpeg_destroy_decompress(&cinfo);
    return true;
}

std::optional<DecodedImage> decode_jpeg(std::span<const std::uint8_t> bytes)
{
    JpegJob job;
    job.data = bytes.data();
    job.size = bytes.size();
    bool decoded = run_jpeg_decode(&job);
    FreeOnExit free_buffer{job.buffer};
    if (!decoded)
        return std::nullopt;

    DecodedImage image;
    image.width = job.width;
    image.height = job.height;
    image.pixels.resize(std::size_t(job.width) * job.height);
    const std::uint8_t* p = job.buffer;
    for (std::uint32_t& pixel : image.pixels) {
        switch (job.components) {
        case 1:
            pixel = opaque_grey(p[0]);
            break;
        case 3:
            pixel = argb(0xFF, p[0], p[1], p[2]);
            break;
        case 4: {
            // libjpeg hands CMYK over as stored; Adobe writes it inverted, so
            // the product with k is the intensity of each primary.
            std::uint32_t k = p[3];
            pixel = argb(0xFF, p[0] * k / 255, p[1] * k / 255, p[2] * k / 255);
            break;
        }
        default:
            return std::nullopt;
        }
        p += job.components;
    }
    return image;
}

// ---------------------------------------------------------------- GIF reading

struct GifSource {
    const std::uint8_t* data;
    std::size_t size;
    std::size_t position;
};

int gif_read(GifFileType* gif, GifByteType* out, int count)
{
    auto* source = static_cast<GifSource*>(gif->UserData);
    std::size_t n = std::min(std::size_t(std::max(count, 0)), source->size - source->position);
    std::memcpy(out, source->data + source->position, n);
    source->position += n;
    return int(n);
}

struct GifCloser {
    GifFileType* gif;
    ~GifCloser()
    {
        int error = 0;
        if (gif != nullptr)
            DGifCloseFile(gif, &error);
    }
};

// Row order of an interlaced GIF frame: four passes over every 8th, every
// 8th from 4, every 4th from 2 and every 2nd from 1.
std::uint32_t interlaced_row(std::uint32_t index, std::uint32_t height)
{
    static constexpr std::uint32_t starts[4] = {0, 4, 2, 1};
    static constexpr std::uint32_t steps[4] = {8, 8, 4, 2};
    for (int pass = 0; pass < 4; ++pass) {
        std::uint32_t rows_in_pass = height > starts[pass] ? (height - starts[pass] + steps[pass] - 1) / steps[pass] : 0;
        if (index < rows_in_pass)
            return starts[pass] + index * steps[pass];
        index -= rows_in_pass;
    }
    return height;  // unreachable for index < height
}

std::optional<DecodedImage> decode_gif(std::span<const std::uint8_t> bytes)
{
    GifSource source{bytes.data(), bytes.size(), 0};
    int error = 0;
    GifCloser closer{DGifOpen(&source, gif_read, &error)};
    GifFileType* gif = closer.gif;
    if (gif == nullptr)
        return std::nullopt;

    int transparent = -1;  // from the graphic control extension before the frame
    for (;;) {
        GifRecordType record;
        if (DGifGetRecordType(gif, &record) == GIF_ERROR)
            return std::nullopt;
        if (record == TERMINATE_RECORD_TYPE)
            return std::nullopt;  // no frame at all
        if (record == EXTENSION_RECORD_TYPE) {
            int code = 0;
            GifByteType* block = nullptr;
            if (DGifGetExtension(gif, &code, &block) == GIF_ERROR)
                return std::nullopt;
            if (code == GRAPHICS_EXT_FUNC_CODE && block != nullptr && block[0] >= 4)
                transparent = (block[1] & 1) != 0 ? block[4] : -1;
            while (block != nullptr) {
                if (DGifGetExtensionNext(gif, &block) == GIF_ERROR)
                    return std::nullopt;
            }
            continue;
        }
        if (record == IMAGE_DESC_RECORD_TYPE)
            break;
    }
    if (DGifGetImageDesc(gif) == GIF_ERROR)
        return std::nullopt;

    const GifImageDesc& frame = gif->Image;
    if (frame.Width <= 0 || frame.Height <= 0 || frame.Left < 0 || frame.Top < 0)
        return std::nullopt;
    std::uint64_t canvas_width = std::max<std::uint64_t>(std::uint64_t(frame.Left) + frame.Width,
                                                         std::uint64_t(std::max(gif->SWidth, 0)));
    std::uint64_t canvas_height = std::max<std::uint64_t>(std::uint64_t(frame.Top) + frame.Height,
                                                          std::uint64_t(std::max(gif->SHeight, 0)));
    if (canvas_width * canvas_height > MAX_IMAGE_PIXELS)
        return std::nullopt;
    const ColorMapObject* colors = frame.ColorMap != nullptr ? frame.ColorMap : gif->SColorMap;
    if (colors == nullptr || colors->Colors == nullptr)
        return std::nullopt;

    DecodedImage image;
    image.width = std::uint32_t(canvas_width);
    image.height = std::uint32_t(canvas_height);
    image.pixels.assign(canvas_width * canvas_height, 0u);  // transparent black
    std::vector<GifPixelType> line(std::size_t(frame.Width));
    std::uint32_t frame_height = std::uint32_t(frame.Height);
    for (std::uint32_t i = 0; i < frame_height; ++i) {
        if (DGifGetLine(gif, line.data(), frame.Width) == GIF_ERROR)
            return std::nullopt;
        std::uint32_t row = frame.Interlace ? interlaced_row(i, frame_height) : i;
        std::uint32_t* out = image.pixels.data() + (std::size_t(frame.Top) + row) * canvas_width + frame.Left;
        for (GifPixelType index : line) {
            if (index == transparent || index >= colors->ColorCount) {
                *out++ = 0;
            } else {
                const GifColorType& c = colors->Colors[index];
                *out++ = argb(0xFF, c.Red, c.Green, c.Blue);
            }
        }
    }
    return image;
}

// ---------------------------------------------------------------- PNG writing

struct PngWriteJob {
    const std::uint8_t* rgba = nullptr;  // height rows of width * 4 bytes
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::vector<std::uint8_t>* out = nullptr;
};

bool append_bytes(std::vector<std::uint8_t>& out, const std::uint8_t* data, std::size_t count) noexcept
{
    try {
        out.insert(out.end(), data, data + count);
        return true;
    } catch (...) {
        return false;
    }
}

void png_write_to_job(png_structp png, png_bytep data, std::size_t count)
{
    auto* job = static_cast<PngWriteJob*>(png_get_io_ptr(png));
    if (!append_bytes(*job->out, data, count))
        png_error(png, "out of memory");
}

void png_flush_nothing(png_structp) {}

// No C++ object may live in this frame: libpng longjmps back to its setjmp.
bool run_png_encode(PngWriteJob* job)
{
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, png_fail, png_ignore_warning);
    if (png == nullptr)
        return false;
    png_infop info = png_create_info_struct(png);
    if (info == nullptr) {
        png_destroy_write_struct(&png, nullptr);
        return false;
    }
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_set_write_fn(png, job, png_write_to_job, png_flush_nothing);
    png_set_user_limits(png, 0x7FFFFFFF, 0x7FFFFFFF);
    png_set_IHDR(png, info, job->width, job->height, 8, PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_compression_level(png, 6);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_ALL_FILTERS);
    png_write_info(png, info);
    for (std::size_t y = 0; y < job->height; ++y)
        png_write_row(png, job->rgba + y * std::size_t(job->width) * 4);
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

std::optional<DecodedImage> decode_png_job(std::span<const std::uint8_t> bytes)
{
    PngReadJob job;
    job.data = bytes.data();
    job.size = bytes.size();
    bool decoded = run_png_decode(&job);
    FreeOnExit free_buffer{job.buffer};
    FreeOnExit free_rows{job.rows};
    if (!decoded)
        return std::nullopt;
    return convert_png_rows(job);
}

} // namespace

std::optional<DecodedImage> decode_png(std::span<const std::uint8_t> bytes)
{
    try {
        return decode_png_job(bytes);
    } catch (const std::bad_alloc&) {
        return std::nullopt;
    }
}

std::optional<DecodedImage> decode_image(std::span<const std::uint8_t> bytes)
{
    try {
        if (bytes.size() >= 2 && bytes[0] == 0xFF && bytes[1] == 0xD8)
            return decode_jpeg(bytes);
        if (bytes.size() >= 4 && std::memcmp(bytes.data(), "GIF8", 4) == 0)
            return decode_gif(bytes);
        return decode_png_job(bytes);
    } catch (const std::bad_alloc&) {
        return std::nullopt;
    }
}

std::optional<std::vector<std::uint8_t>> encode_png(std::span<const std::uint32_t> pixels, std::uint32_t width,
                                                    std::uint32_t height)
{
    if (width == 0 || height == 0 || pixels.size() != std::uint64_t(width) * height)
        return std::nullopt;
    try {
        std::vector<std::uint8_t> rgba(pixels.size() * 4);
        std::uint8_t* p = rgba.data();
        for (std::uint32_t pixel : pixels) {
            *p++ = std::uint8_t(pixel >> 16);
            *p++ = std::uint8_t(pixel >> 8);
            *p++ = std::uint8_t(pixel);
            *p++ = std::uint8_t(pixel >> 24);
        }
        std::vector<std::uint8_t> out;
        out.reserve(1024);
        PngWriteJob job;
        job.rgba = rgba.data();
        job.width = width;
        job.height = height;
        job.out = &out;
        if (!run_png_encode(&job))
            return std::nullopt;
        return out;
    } catch (const std::bad_alloc&) {
        return std::nullopt;
    }
}

} // namespace zrv::midp
