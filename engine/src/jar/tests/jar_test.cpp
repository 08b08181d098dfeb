// Archive inspection over archives assembled here byte by byte (so names can
// be raw code-page bytes and CRCs can be wrong), with PNG and JPEG icons.
#include "jar/jar.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <jpeglib.h>
#include <sys/stat.h>
#include <zip.h>
#include <zlib.h>

#include <gtest/gtest.h>

#include "image/image.h"

namespace {

using namespace zrv::jar;
using Bytes = std::vector<std::uint8_t>;

// ------------------------------------------------------------- ZIP writing

struct Entry {
    std::string name;  // raw bytes as stored
    std::string data;
    bool deflate = false;
    bool bad_crc = false;
};

void put16(Bytes& out, std::uint32_t v)
{
    out.push_back(std::uint8_t(v));
    out.push_back(std::uint8_t(v >> 8));
}

void put32(Bytes& out, std::uint32_t v)
{
    put16(out, v & 0xFFFF);
    put16(out, v >> 16);
}

std::string raw_deflate(const std::string& data)
{
    z_stream z{};
    EXPECT_EQ(deflateInit2(&z, 6, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY), Z_OK);
    std::string out(deflateBound(&z, uLong(data.size())), '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    z.avail_in = uInt(data.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = uInt(out.size());
    EXPECT_EQ(deflate(&z, Z_FINISH), Z_STREAM_END);
    out.resize(z.total_out);
    deflateEnd(&z);
    return out;
}

Bytes make_zip(const std::vector<Entry>& entries)
{
    Bytes out, central;
    for (const Entry& e : entries) {
        std::uint32_t crc = std::uint32_t(crc32(0, reinterpret_cast<const Bytef*>(e.data.data()), uInt(e.data.size())));
        if (e.bad_crc)
            crc ^= 0xFFFFFFFF;
        std::string stored = e.deflate ? raw_deflate(e.data) : e.data;
        std::uint32_t offset = std::uint32_t(out.size());
        auto header = [&](Bytes& b, bool is_central) {
            put32(b, is_central ? 0x02014B50 : 0x04034B50);
            if (is_central)
                put16(b, 20);  // made by
            put16(b, 20);      // needed
            put16(b, 0);       // flags
            put16(b, e.deflate ? 8 : 0);
            put16(b, 0);
            put16(b, 0x21);    // time, date
            put32(b, crc);
            put32(b, std::uint32_t(stored.size()));
            put32(b, std::uint32_t(e.data.size()));
            put16(b, std::uint32_t(e.name.size()));
            put16(b, 0);       // extra
            if (is_central) {
                put16(b, 0);   // comment
                put16(b, 0);   // disk
                put16(b, 0);   // internal attributes
                put32(b, 0);   // external attributes
                put32(b, offset);
            }
            b.insert(b.end(), e.name.begin(), e.name.end());
        };
        header(out, false);
        out.insert(out.end(), stored.begin(), stored.end());
        header(central, true);
    }
    std::uint32_t central_offset = std::uint32_t(out.size());
    out.insert(out.end(), central.begin(), central.end());
    put32(out, 0x06054B50);
    put16(out, 0);
    put16(out, 0);
    put16(out, std::uint32_t(entries.size()));
    put16(out, std::uint32_t(entries.size()));
    put32(out, std::uint32_t(central.size()));
    put32(out, central_offset);
    put16(out, 0);
    return out;
}

Bytes jar_with(const std::string& manifest, std::vector<Entry> more = {}, const std::string& manifest_name = "META-INF/MANIFEST.MF")
{
    more.insert(more.begin(), Entry{manifest_name, manifest, true});
    return make_zip(more);
}

std::string as_string(const Bytes& b)
{
    return std::string(b.begin(), b.end());
}

const std::string PNG_SIGNATURE = "\x89PNG\r\n\x1A\n";

std::string small_png()
{
    auto png = zrv::midp::encode_png(std::vector<std::uint32_t>{0xFF112233, 0x80445566}, 2, 1);
    EXPECT_TRUE(png.has_value());
    return as_string(*png);
}

std::string small_jpeg()
{
    jpeg_compress_struct cinfo;
    jpeg_error_mgr errors;
    cinfo.err = jpeg_std_error(&errors);
    jpeg_create_compress(&cinfo);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&cinfo, &buffer, &size);
    cinfo.image_width = 12;
    cinfo.image_height = 10;
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    jpeg_set_defaults(&cinfo);
    jpeg_start_compress(&cinfo, TRUE);
    std::vector<JSAMPLE> row(12 * 3, 0x80);
    while (cinfo.next_scanline < cinfo.image_height) {
        JSAMPROW p = row.data();
        jpeg_write_scanlines(&cinfo, &p, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    std::string out(reinterpret_cast<char*>(buffer), size);
    std::free(buffer);
    return out;
}

JarInfo inspect_ok(const Bytes& jar)
{
    auto info = inspect_jar(jar);
    if (!info) {
        ADD_FAILURE() << info.error().debug_text();
        return {};
    }
    return std::move(*info);
}

// ------------------------------------------------------------- inspection

TEST(InspectJar, ReadsTheManifestFactsAndKeepsAPngIconAsItIs)
{
    const std::string png = small_png();
    const std::string manifest =
        "Manifest-Version: 1.0\r\n"
        "MIDlet-Name: Space Run\r\n"
        "MIDlet-Vendor: Acme\r\n"
        "MIDlet-Version: 1.2.3\r\n"
        "MIDlet-1: Space Run, /icon.png, com.acme.Run\r\n"
        "MIDlet-2: Editor,, com.acme.Edit\r\n"
        "MicroEdition-Profile: MIDP-2.0\r\n"
        "MicroEdition-Configuration: CLDC-1.1\r\n"
        "\r\n"
        "Name: com/acme/Run.class\r\n"
        "SHA1-Digest: xyz\r\n";
    JarInfo info = inspect_ok(jar_with(manifest, {{"icon.png", png}}));
    EXPECT_EQ(info.name, "Space Run");
    EXPECT_EQ(info.vendor, "Acme");
    EXPECT_EQ(info.version, "1.2.3");
    EXPECT_EQ(info.profile, "MIDP-2.0");
    EXPECT_EQ(info.configuration, "CLDC-1.1");
    EXPECT_EQ(info.midlets, (std::vector<MidletEntry>{{"Space Run", "/icon.png", "com.acme.Run"},
                                                     {"Editor", "", "com.acme.Edit"}}));
    ASSERT_EQ(info.manifest.size(), 8u);  // the per-entry section is not read
    EXPECT_EQ(info.manifest[0], ManifestPair("Manifest-Version", "1.0"));
    EXPECT_EQ(info.manifest[7], ManifestPair("MicroEdition-Configuration", "CLDC-1.1"));
    ASSERT_TRUE(info.icon.has_value());
    EXPECT_EQ(as_string(*info.icon), png);
}

TEST(InspectJar, KeysAndEntryNamesIgnoreCase)
{
    const std::string png = small_png();
    const std::string manifest = "midlet-name: Lower\nmidlet-1: Lower Game,,a.B\nMIDLET-ICON: /icons/i.png\n";
    JarInfo info = inspect_ok(jar_with(manifest, {{"icons/I.PNG", png}}, "meta-inf/manifest.mf"));
    EXPECT_EQ(info.name, "Lower");
    ASSERT_EQ(info.midlets.size(), 1u);
    EXPECT_EQ(info.midlets[0].class_name, "a.B");
    EXPECT_EQ(info.manifest[0].first, "midlet-name");  // stored as written
    ASSERT_TRUE(info.icon.has_value());
    EXPECT_EQ(as_string(*info.icon), png);
}

TEST(InspectJar, MidletEntriesNameAndIconChoice)
{
    struct Case {
        const char* name;
        std::string manifest;
        std::vector<MidletEntry> midlets;
        std::string game_name;
        bool has_icon;
    };
    const std::vector<Case> cases = {
        {"MIDlet-3 without MIDlet-2 is not read", "MIDlet-1: A,,a.A\nMIDlet-3: C,,c.C\n", {{"A", "", "a.A"}}, "A", false},
        {"no comma", "MIDlet-1: Game\n", {{"Game", "", ""}}, "Game", false},
        {"commas after the second stay in the class",
         "MIDlet-1: Game, /i.png, com.x.Main, extra\n", {{"Game", "/i.png", "com.x.Main, extra"}}, "Game", true},
        {"empty MIDlet-Name falls back to the first entry",
         "MIDlet-Name:\nMIDlet-1: First,,f.F\nMIDlet-2: Second,,s.S\n",
         {{"First", "", "f.F"}, {"Second", "", "s.S"}}, "First", false},
        {"empty MIDlet-Icon and a first entry without icon take the second's",
         "MIDlet-Icon:\nMIDlet-1: One,,o.O\nMIDlet-2: Two,/i.png,t.T\n",
         {{"One", "", "o.O"}, {"Two", "/i.png", "t.T"}}, "One", true},
        {"the first of duplicate keys counts", "MIDlet-1: A,,a.A\nmidlet-1: B,,b.B\n", {{"A", "", "a.A"}}, "A", false},
    };
    const std::string png = small_png();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        JarInfo info = inspect_ok(jar_with(c.manifest, {{"i.png", png}}));
        EXPECT_EQ(info.midlets, c.midlets);
        EXPECT_EQ(info.name, c.game_name);
        EXPECT_EQ(info.icon.has_value(), c.has_icon);
    }
}

TEST(InspectJar, IconFormsAndSizes)
{
    const std::string png = small_png();
    std::string png_at_limit = PNG_SIGNATURE + std::string(ICON_SIZE_LIMIT - 8, 'x');
    std::string png_too_big = PNG_SIGNATURE + std::string(600'000 - 8, 'x');
    struct Case {
        const char* name;
        Entry icon;
        bool has_icon;
    };
    const std::vector<Case> cases = {
        {"PNG at the size limit is kept", {"i.png", png_at_limit, true}, true},
        {"600,000-byte PNG gives no icon", {"i.png", png_too_big, true}, false},
        {"GIF gives no icon", {"i.png", "GIF89a\x01\x00\x01\x00\x00\x00\x00;"}, false},
        {"short file", {"i.png", "\x89PN"}, false},
        {"JPEG that does not decode", {"i.png", "\xFF\xD8\xFF\xE0garbage"}, false},
        {"entry with a bad CRC", {"i.png", png, false, true}, false},
        {"missing entry", {"other.png", png}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        JarInfo info = inspect_ok(jar_with("MIDlet-1: G, /i.png, g.G\n", {c.icon}));
        ASSERT_EQ(info.icon.has_value(), c.has_icon);
        if (c.has_icon) {
            EXPECT_EQ(as_string(*info.icon), c.icon.data);
        }
    }
}

TEST(InspectJar, JpegIconComesBackAsPng)
{
    JarInfo info = inspect_ok(jar_with("MIDlet-1: G, /i.jpg, g.G\n", {{"i.jpg", small_jpeg()}}));
    ASSERT_TRUE(info.icon.has_value());
    ASSERT_GE(info.icon->size(), 8u);
    EXPECT_EQ(as_string(Bytes(info.icon->begin(), info.icon->begin() + 8)), PNG_SIGNATURE);
    auto decoded = zrv::midp::decode_image(*info.icon);
    ASSERT_TRUE(decoded.has_value());
    EXPECT_EQ(decoded->width, 12u);
    EXPECT_EQ(decoded->height, 10u);
}

TEST(InspectJar, LongManifestIsReadUpToTheLimit)
{
    const std::string head = "MIDlet-1: G,,g.G\nX-Long: ";
    std::string manifest = head + std::string(MANIFEST_READ_LIMIT, 'a') + "\nMIDlet-Vendor: late\n";
    JarInfo info = inspect_ok(jar_with(manifest));
    ASSERT_EQ(info.manifest.size(), 2u);
    EXPECT_EQ(info.manifest[1].first, "X-Long");
    EXPECT_EQ(info.manifest[1].second.size(), MANIFEST_READ_LIMIT - head.size());
    EXPECT_EQ(info.vendor, "");
}

TEST(InspectJar, FailuresAndTheirTexts)
{
    struct Case {
        const char* name;
        Bytes archive;
        JarError::Kind kind;
    };
    const std::vector<Case> cases = {
        {"not a zip", Bytes{'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd'}, JarError::Kind::NotZip},
        {"empty input", Bytes{}, JarError::Kind::NotZip},
        {"manifest with a bad CRC cannot be read",
         make_zip({{"META-INF/MANIFEST.MF", "MIDlet-1: G,,g.G\n", false, true}}), JarError::Kind::NotZip},
        {"no manifest", make_zip({{"a.class", "x"}, {"META-INF/", ""}}), JarError::Kind::NoManifest},
        {"manifest without MIDlet-1", jar_with("MIDlet-Name: G\nMIDlet-2: G,,g.G\n"), JarError::Kind::NoMidlet},
        {"empty MIDlet-1", jar_with("MIDlet-1:   \nMIDlet-2: G,,g.G\n"), JarError::Kind::NoMidlet},
        {"MIDlet-1 after the main section", jar_with("Manifest-Version: 1.0\n\nMIDlet-1: G,,g.G\n"),
         JarError::Kind::NoMidlet},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto info = inspect_jar(c.archive);
        ASSERT_FALSE(info.has_value());
        EXPECT_EQ(info.error().kind(), c.kind);
        switch (c.kind) {
        case JarError::Kind::NotZip:
            EXPECT_TRUE(info.error().text().starts_with("file is not a valid jar/zip: ")) << info.error().text();
            EXPECT_FALSE(info.error().reader_message().empty());
            break;
        case JarError::Kind::NoManifest:
            EXPECT_EQ(info.error().text(), "jar has no META-INF/MANIFEST.MF");
            break;
        case JarError::Kind::NoMidlet:
            EXPECT_EQ(info.error().text(), "manifest has no MIDlet-1 entry (not a J2ME game)");
            break;
        }
    }
}

TEST(JarError, DebugForms)
{
    EXPECT_EQ(JarError::not_zip("Not a zip archive").debug_text(), "NotZip(\"Not a zip archive\")");
    EXPECT_EQ(JarError::not_zip("Not a zip archive").text(), "file is not a valid jar/zip: Not a zip archive");
    EXPECT_EQ(JarError::no_manifest().debug_text(), "NoManifest");
    EXPECT_EQ(JarError::no_midlet().debug_text(), "NoMidlet");
}

TEST(InspectJarFile, ReadsTheFileOrReportsTheSystemError)
{
    auto dir = std::filesystem::path(ZRV_BINARY_DIR) / "jar_test_files";
    std::filesystem::create_directories(dir);
    auto write = [&](const char* name, const Bytes& bytes) {
        std::ofstream(dir / name, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), long(bytes.size()));
        return (dir / name).string();
    };
    auto good = inspect_jar_file(write("good.jar", jar_with("MIDlet-1: G,,g.G\n")));
    ASSERT_TRUE(good.has_value());
    EXPECT_EQ(good->name, "G");

    auto not_zip = inspect_jar_file(write("text.jar", Bytes{'n', 'o', 'p', 'e'}));
    ASSERT_FALSE(not_zip.has_value());
    EXPECT_TRUE(not_zip.error().starts_with("file is not a valid jar/zip: ")) << not_zip.error();

    auto missing = inspect_jar_file((dir / "missing.jar").string());
    ASSERT_FALSE(missing.has_value());
    EXPECT_EQ(missing.error(), "No such file or directory");

    auto directory = inspect_jar_file(dir.string());
    ASSERT_FALSE(directory.has_value());
    EXPECT_EQ(directory.error(), "Is a directory");

    // A FIFO with no writer would block a reader forever, and /dev/zero
    // never ends: neither is read at all.
    const std::string fifo = (dir / "fifo.jar").string();
    std::filesystem::remove(fifo);
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    EXPECT_EQ(read_file(fifo).error(), "not a regular file");
    EXPECT_EQ(read_file("/dev/zero").error(), "not a regular file");

    // A (sparse) file past the cap is refused before it is read.
    const std::string huge = (dir / "huge.jar").string();
    std::ofstream(huge, std::ios::binary).put('P');
    std::filesystem::resize_file(huge, ARCHIVE_SIZE_LIMIT + 1);
    EXPECT_EQ(read_file(huge).error(), "larger than 64 MiB");
    std::filesystem::resize_file(huge, 1);
    EXPECT_TRUE(read_file(huge).has_value());
}

// ------------------------------------------------------------- manifest

TEST(ParseManifest, LinesContinuationsAndTrimming)
{
    using Pairs = std::vector<ManifestPair>;
    struct Case {
        const char* name;
        std::string text;
        Pairs expected;
    };
    const std::vector<Case> cases = {
        {"continuation joins without a gap", "MIDlet-Name: My G\n ame\n", {{"MIDlet-Name", "My Game"}}},
        {"several continuations, CRLF", "K: a\r\n b\r\n  c\r\n", {{"K", "ab c"}}},
        {"tab line is no continuation and has no colon", "K: a\n\tb\nL: c\n", {{"K", "a"}, {"L", "c"}}},
        {"tab line with a colon is a pair", "K: a\n\tX: y\n", {{"K", "a"}, {"X", "y"}}},
        {"indented line before any pair continues nothing", " lost\nK: v\n", {{"K", "v"}}},
        {"LF and CRLF give the same", "A: 1\r\nB: 2\n", {{"A", "1"}, {"B", "2"}}},
        {"empty line ends the section", "A: 1\n\nB: 2\n", {{"A", "1"}}},
        {"CR-only line is empty", "A: 1\r\n\r\nB: 2\r\n", {{"A", "1"}}},
        {"empty lines before the first pair are skipped", "\n\r\n\nA: 1\n", {{"A", "1"}}},
        {"a line without a colon before any pair does not start the section", "junk\n\nA: 1\n", {{"A", "1"}}},
        {"spaces around the key", "  MIDlet-1  : x\n", {{"MIDlet-1", "x"}}},
        {"indented key after a pair is a continuation", "A: 1\n  B  : x\n", {{"A", "1 B  : x"}}},
        {"value splits at the first colon only", "MIDlet-Info-URL: http://x.y/z\n", {{"MIDlet-Info-URL", "http://x.y/z"}}},
        {"empty key and empty value are kept", ": v\nK:\n", {{"", "v"}, {"K", ""}}},
        {"last line without a line feed, CR dropped", "A: 1\r", {{"A", "1"}}},
        {"Unicode white space is trimmed", "\u3000K\u00A0: \u2003v\u2009 \n", {{"K", "v"}}},
        {"trailing space before a continuation stays inside", "K: a \n b\n", {{"K", "a b"}}},
        {"duplicates kept in order", "A: 1\nA: 2\n", {{"A", "1"}, {"A", "2"}}},
        {"nothing", "", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(parse_manifest(c.text), c.expected);
    }
}

TEST(InspectJar, InvalidUtf8InTheManifestBecomesReplacementCharacters)
{
    JarInfo info = inspect_ok(jar_with("MIDlet-1: G\xFF\xC3,,g.G\nMIDlet-Vendor: \xE2\x82\n"));
    EXPECT_EQ(info.midlets[0].name, "G\uFFFD\uFFFD");
    EXPECT_EQ(info.vendor, "\uFFFD");
}

// ------------------------------------------------------------ find_entry

TEST(FindEntry, ExactThenCaseInsensitiveWithCodePageFallback)
{
    // "\x81" is u-umlaut in code page 437 and not valid UTF-8 on its own.
    Bytes archive = make_zip({{"Data/A.PNG", "1"}, {"data/a.png", "2"}, {"pics/\x81.png", "3"},
                              {"utf/\xC3\xBC.png", "4"}, {"res/Logo.png", "5"}});
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* source = zip_source_buffer_create(archive.data(), archive.size(), 0, &error);
    ASSERT_NE(source, nullptr);
    zip_t* zip = zip_open_from_source(source, ZIP_RDONLY, &error);
    ASSERT_NE(zip, nullptr) << zip_error_strerror(&error);
    zip_error_fini(&error);

    struct Case {
        const char* wanted;
        std::optional<std::string> found;
    };
    const std::vector<Case> cases = {
        {"data/a.png", "data/a.png"},      // the exact name wins over an earlier folded match
        {"DATA/a.PNG", "Data/A.PNG"},      // otherwise the first in directory order
        {"///res/logo.png", "res/Logo.png"},
        {"PICS/\u00FC.png", "pics/\u00FC.png"},
        {"pics/\u00DC.png", std::nullopt}, // only ASCII letters fold
        {"UTF/\u00FC.PNG", "utf/\u00FC.png"},
        {"res/logo.pn", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.wanted);
        EXPECT_EQ(find_entry(zip, c.wanted), c.found);
    }
    zip_discard(zip);

    // Found through the fallback, the entry also serves as the icon.
    Bytes jar = jar_with("MIDlet-1: G, /PICS/\u00FC.png, g.G\n", {{"pics/\x81.png", small_png()}});
    EXPECT_TRUE(inspect_ok(jar).icon.has_value());
}

} // namespace
