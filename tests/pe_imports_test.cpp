// The import table of a PE image, read from its bytes: the names of the DLLs the loader needs
// before the image can run, and nothing read outside the file whatever it holds.

#include "platform/pe_imports.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

using vantrel::platform::pe_imported_dlls;

namespace {

/// A minimal DLL image as the PE format lays it out: headers, one section at RVA 0x1000 (file
/// offset 0x200) holding the import descriptors and the names they point to.
struct Image {
    std::string bytes = std::string(0x400, '\0');
    std::size_t optional = 0x98; ///< the optional header
    std::size_t directories = 0; ///< the data directories
    std::size_t section = 0;     ///< the one section header

    void put16(std::size_t at, std::uint16_t v) {
        bytes[at] = static_cast<char>(v & 0xFF);
        bytes[at + 1] = static_cast<char>(v >> 8);
    }
    void put32(std::size_t at, std::uint32_t v) {
        for (int i = 0; i < 4; ++i)
            bytes[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
    }
    void put_text(std::size_t at, const std::string& text) { bytes.replace(at, text.size(), text); }

    explicit Image(bool plus = true,
                   std::vector<std::string> names = {"libcrypto-3-x64.dll", "KERNEL32.dll"}) {
        put_text(0, "MZ");
        put32(0x3C, 0x80);
        put_text(0x80, std::string("PE\0\0", 4));
        put16(0x84, plus ? 0x8664 : 0x14C); // the machine
        put16(0x86, 1);                     // sections
        const std::uint16_t optional_size = plus ? 112 + 16 * 8 : 96 + 16 * 8;
        put16(0x94, optional_size);
        put16(optional, plus ? 0x20B : 0x10B);
        directories = optional + (plus ? 112 : 96);
        put32(directories - 4, 16);     // NumberOfRvaAndSizes
        put32(directories + 8, 0x1000); // the import directory: RVA, size
        put32(directories + 12, static_cast<std::uint32_t>(20 * (names.size() + 1)));
        section = optional + optional_size;
        put_text(section, ".idata");
        put32(section + 8, 0x200);   // virtual size
        put32(section + 12, 0x1000); // virtual address
        put32(section + 16, 0x200);  // raw size
        put32(section + 20, 0x200);  // raw offset
        std::uint32_t name_rva = 0x1100;
        for (std::size_t i = 0; i < names.size(); ++i) {
            const std::size_t descriptor = 0x200 + 20 * i;
            put32(descriptor, 0x1180); // the lookup table (not read)
            put32(descriptor + 12, name_rva);
            put32(descriptor + 16, 0x1180); // the address table (not read)
            put_text(0x200 + (name_rva - 0x1000), names[i]);
            name_rva += static_cast<std::uint32_t>(names[i].size() + 1);
        }
    }
};

const std::vector<std::string> both = {"libcrypto-3-x64.dll", "KERNEL32.dll"};

} // namespace

TEST(PeImportedDlls, ReadsTheNamesOfPe32PlusAndPe32Images) {
    EXPECT_EQ(pe_imported_dlls(Image(true).bytes), both);
    EXPECT_EQ(pe_imported_dlls(Image(false).bytes), both);
    EXPECT_EQ(pe_imported_dlls(Image(true, {}).bytes), std::vector<std::string>{});
}

TEST(PeImportedDlls, FindsNothingInWhatIsNoReadableImage) {
    struct Case {
        const char* name;
        void (*spoil)(Image&);
    };
    const Case cases[] = {
        {"no MZ", [](Image& i) { i.bytes[0] = 'X'; }},
        {"no PE signature", [](Image& i) { i.bytes[0x81] = 'X'; }},
        {"header offset past the end", [](Image& i) { i.put32(0x3C, 0xFFFFFFF0); }},
        {"unknown optional header", [](Image& i) { i.put16(i.optional, 0x107); }},
        {"no import directory", [](Image& i) { i.put32(i.directories + 8, 0); }},
        {"one data directory only", [](Image& i) { i.put32(i.directories - 4, 1); }},
        {"imports outside every section", [](Image& i) { i.put32(i.directories + 8, 0x9000); }},
        {"section bytes past the end", [](Image& i) { i.put32(i.section + 20, 0x7FFFFFF0); }},
        {"many sections past the end", [](Image& i) { i.put16(0x86, 0xFFFF); }},
        {"optional header size past the end", [](Image& i) { i.put16(0x94, 0xFFFF); }},
        {"a name in the zero-filled tail", [](Image& i) { i.put32(i.section + 16, 0x100); }},
        {"a name without its end", [](Image& i) { i.bytes.resize(0x30A); }},
    };
    for (const Case& c : cases) {
        Image image;
        c.spoil(image);
        EXPECT_EQ(pe_imported_dlls(image.bytes), std::vector<std::string>{}) << c.name;
    }
}

// Cut anywhere, the image gives all its names or none, and is never read past its end.
TEST(PeImportedDlls, ATruncatedImageGivesAllItsNamesOrNone) {
    const std::string whole = Image().bytes;
    for (std::size_t n = 0; n < whole.size(); ++n) {
        const std::string cut = whole.substr(0, n);
        const std::vector<std::string> names = pe_imported_dlls(cut);
        EXPECT_TRUE(names.empty() || names == both) << n;
    }
}

// Images as linkers write them but rarely: a section with no virtual size is mapped as large as
// its bytes in the file, and a descriptor may leave the lookup table out (0), the loader then
// reading the address table. Their names are read all the same, so that a DLL missing on
// the machine can still be named.
TEST(PeImportedDlls, ReadsImagesWithoutVirtualSizesOrLookupTables) {
    struct Case {
        const char* name;
        void (*vary)(Image&);
    };
    const Case cases[] = {
        {"a section with no virtual size", [](Image& i) { i.put32(i.section + 8, 0); }},
        {"descriptors without a lookup table",
         [](Image& i) {
             i.put32(0x200, 0);
             i.put32(0x200 + 20, 0);
         }},
    };
    for (const Case& c : cases) {
        Image image;
        c.vary(image);
        EXPECT_EQ(pe_imported_dlls(image.bytes), both) << c.name;
    }
}

// A DLL name the loader could never look for (MAX_PATH bytes or more) makes the table
// unreadable; the longest it can look for is read.
TEST(PeImportedDlls, ANameOfMaxPathBytesOrMoreIsUnreadable) {
    const auto imports_of = [](const std::string& name) {
        Image image(true, {name});
        image.bytes.resize(0x800, '\0'); // the section grows to hold the name and its NUL
        image.put32(image.section + 8, 0x600);
        image.put32(image.section + 16, 0x600);
        return pe_imported_dlls(image.bytes);
    };
    const std::string longest(259, 'a');
    EXPECT_EQ(imports_of(longest), std::vector<std::string>{longest});
    EXPECT_EQ(imports_of(longest + 'a'), std::vector<std::string>{});
}

// Crafted images whose every descriptor sends the reader over the same long way: 4,096 names
// that all point at one run of 2 MB of bytes, and a name found only after tens of thousands of
// section headers. Each is given up on as unreadable rather than walked 4,096 times.
TEST(PeImportedDlls, AnImageCraftedToKeepTheReaderBusyIsGivenUpOn) {
    constexpr std::size_t descriptors = 4096, run = 2 << 20;
    Image one_long_name;
    std::string& bytes = one_long_name.bytes;
    bytes.resize(0x200 + 20 * (descriptors + 1) + run + 1, '\0');
    const std::uint32_t run_rva = 0x1000 + 20 * (descriptors + 1);
    one_long_name.put32(one_long_name.section + 8, static_cast<std::uint32_t>(bytes.size()));
    one_long_name.put32(one_long_name.section + 16, static_cast<std::uint32_t>(bytes.size()));
    for (std::size_t i = 0; i < descriptors; ++i) {
        one_long_name.put32(0x200 + 20 * i, 0x1180);
        one_long_name.put32(0x200 + 20 * i + 12, run_rva);
        one_long_name.put32(0x200 + 20 * i + 16, 0x1180);
    }
    bytes.replace(0x200 + (run_rva - 0x1000), run, run, 'A');
    EXPECT_EQ(pe_imported_dlls(bytes), std::vector<std::string>{});

    // The names at the end of the last of 50,000 sections: every lookup walks all of them.
    constexpr std::size_t sections = 50000;
    Image many_sections(true, {});
    std::string& image = many_sections.bytes;
    const std::size_t table = many_sections.section;
    const std::size_t data = table + 40 * sections;
    image.resize(data + 20 * (descriptors + 1) + 16, '\0');
    many_sections.put16(0x86, static_cast<std::uint16_t>(sections));
    for (std::size_t i = 0; i < sections; ++i) {
        const std::size_t at = table + 40 * i;
        const bool last = i + 1 == sections;
        many_sections.put32(at + 8, 0x10);                                           // virtual size
        many_sections.put32(at + 12, static_cast<std::uint32_t>(0x1000 + 0x10 * i)); // address
        many_sections.put32(at + 16, last ? static_cast<std::uint32_t>(image.size() - data) : 0x10);
        many_sections.put32(at + 20, static_cast<std::uint32_t>(last ? data : 0x200));
        if (last)
            many_sections.put32(at + 8, static_cast<std::uint32_t>(image.size() - data));
    }
    const std::uint32_t last_rva = static_cast<std::uint32_t>(0x1000 + 0x10 * (sections - 1));
    many_sections.put32(many_sections.directories + 8, last_rva);
    const std::uint32_t name_rva = last_rva + static_cast<std::uint32_t>(20 * (descriptors + 1));
    image.replace(data + 20 * (descriptors + 1), 8, "dep.dll", 8);
    for (std::size_t i = 0; i < descriptors; ++i) {
        many_sections.put32(data + 20 * i, name_rva);
        many_sections.put32(data + 20 * i + 12, name_rva);
        many_sections.put32(data + 20 * i + 16, name_rva);
    }
    EXPECT_EQ(pe_imported_dlls(image), std::vector<std::string>{});
}
