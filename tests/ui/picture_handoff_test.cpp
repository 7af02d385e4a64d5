// What Tk is handed for the program's pictures, and which picture files are left out before
// anything reads them.

#include "../temp_tree.hpp"
#include "app/photo_image.hpp"
#include "app/theme.hpp"
#include "tk_fixture.hpp"

#include <X11/Xutil.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <set>
#include <string>
#include <tuple>
#include <vector>

using namespace vantrel;
namespace fs = std::filesystem;

namespace {

std::atomic<int> rectangles_unioned{0};

} // namespace

// Tk keeps the valid area of each photo as an X region. A block handed without an alpha channel
// adds one rectangle; one with alpha is outlined row by row, one rectangle per run of pixels
// that are not transparent (tkImgPhoto.c, TkpBuildRegionFromAlphaData): counting the calls
// through Xlib shows which of the two the program handed. Every call goes on to Xlib's own.
extern "C" int XUnionRectWithRegion(XRectangle* rectangle, Region source, Region result) {
    using Union = int (*)(XRectangle*, Region, Region);
    static const Union xlib = reinterpret_cast<Union>(dlsym(RTLD_NEXT, "XUnionRectWithRegion"));
    ++rectangles_unioned;
    return xlib(rectangle, source, result);
}

class PictureHandoff : public vantrel::testing::TkTest {
  protected:
    std::set<std::string> image_names() {
        std::vector<std::string> names;
        EXPECT_TRUE(tk::split_list((*tk)("image", "names").str(), names));
        return {names.begin(), names.end()};
    }

    /// A file of `size` bytes that begins with `head` and holds only zeros after it, sparse, so
    /// that it takes no room on the disk.
    std::string sparse_file(const std::string& name, const std::string& head, off_t size) {
        const std::string path = (tree.root() / name).string();
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        EXPECT_GE(fd, 0) << path;
        EXPECT_EQ(::write(fd, head.data(), head.size()), static_cast<ssize_t>(head.size()));
        EXPECT_EQ(::ftruncate(fd, size), 0) << "the temporary folder takes no sparse file";
        ::close(fd);
        return path;
    }

    vantrel::testing::TempTree tree{"pictures"};
};

// Our pictures are laid onto their background first: Tk gets them opaque, as one rectangle,
// and does not outline them again at every start.
TEST_F(PictureHandoff, TheProgramsOwnPicturesReachTkWithoutAnAlphaChannel) {
    for (const auto& [file, height, colour] :
         {std::tuple{"vantreltransparent.png", app::LOGO_MAX_HEIGHT, app::BG_COLOR},
          std::tuple{"draganddrop.png", app::DND_IMAGE_MAX_HEIGHT, app::INPUT_BG_COLOR}}) {
        SCOPED_TRACE(file);
        const std::string path = (fs::path(vantrel::testing::test_binary_folder()) / file).string();
        rectangles_unioned = 0;
        const auto image = app::load_scaled_image(interp, true, path, height, colour);
        ASSERT_TRUE(image);
        EXPECT_EQ(rectangles_unioned, 1) << "rectangles for a picture " << height << " rows high";
    }
}

// A picture file that is no picture the window could show (a damaged or tampered install) is
// left out at once, whatever it begins with: neither reader takes it into memory. 2.3 GB is
// more than one Tcl value holds, which ends the process when a reader tries.
TEST_F(PictureHandoff, AFileLargerThanAnyPictureIsLeftOutWithoutAWord) {
    const std::string png_signature("\x89PNG\r\n\x1a\n", 8);
    const std::string png_header =
        png_signature + std::string("\0\0\0\x0dIHDR\0\0\0\x01\0\0\0\x01\x08\x06\0\0\0"
                                    "\0\0\0\0",
                                    25); // the chunk, its checksum left 0
    const off_t huge = 2'300'000'000;
    const std::set<std::string> before = image_names();
    for (const auto& [name, head] :
         {std::pair{"zeros.png", std::string()}, std::pair{"signature.png", png_signature},
          std::pair{"header.png", png_header},
          std::pair{"header.gif", std::string("GIF89a\x01\0\x01\0", 10)}}) {
        SCOPED_TRACE(name);
        const std::string path = sparse_file(name, head, huge);
        Tcl_ResetResult(interp);
        EXPECT_FALSE(
            app::load_scaled_image(interp, true, path, app::LOGO_MAX_HEIGHT, app::BG_COLOR));
        EXPECT_FALSE(app::load_icon_photo(interp, path));
        EXPECT_STREQ(Tcl_GetStringResult(interp), "");
        EXPECT_EQ(image_names(), before);
        fs::remove(path);
    }
}
