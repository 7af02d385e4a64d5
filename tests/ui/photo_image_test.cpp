// Images read, resampled, laid onto their background and handed back as new photo images.

#include "../temp_tree.hpp"
#include "app/photo_image.hpp"
#include "app/theme.hpp"
#include "tk_fixture.hpp"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <tuple>

using namespace vantrel;
using vantrel::app::load_scaled_image;
namespace fs = std::filesystem;

namespace {

const std::string BG = app::BG_COLOR; // #001130
constexpr int BG_R = 0x00, BG_G = 0x11, BG_B = 0x30;

struct Rgba {
    int r, g, b, a;
};

std::string text_file(const fs::path& folder) {
    const fs::path path = folder / "notes.png";
    std::ofstream(path) << "this is not an image\n";
    return path.string();
}

std::string good_png(const fs::path& folder) {
    // A valid 1x1 PNG of the accent colour, written without Tk.
    static const unsigned char bytes[] = {
        0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A, 0x00, 0x00, 0x00, 0x0D, 0x49, 0x48,
        0x44, 0x52, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x01, 0x08, 0x06, 0x00, 0x00,
        0x00, 0x1F, 0x15, 0xC4, 0x89, 0x00, 0x00, 0x00, 0x0D, 0x49, 0x44, 0x41, 0x54, 0x78,
        0xDA, 0x63, 0xB0, 0x3C, 0x32, 0xFF, 0x3F, 0x00, 0x05, 0x72, 0x02, 0x9C, 0x90, 0x98,
        0x2E, 0xF1, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4E, 0x44, 0xAE, 0x42, 0x60, 0x82};
    const fs::path path = folder / "dot.png";
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes), sizeof bytes);
    return path.string();
}

} // namespace

class ScaledImage : public vantrel::testing::TkTest {
  protected:
    /// Writes a transparent `width` x `height` PNG with Tk, `colour` filling [x0, x1) x [y0, y1).
    std::string write_png(const std::string& name, int width, int height, const std::string& colour,
                          int x0, int y0, int x1, int y1) {
        const std::string image =
            (*tk)("image", "create", "photo", "-width", width, "-height", height).str();
        (*tk)(image, "put", colour, "-to", x0, y0, x1, y1);
        const std::string path = (folder / name).string();
        (*tk)(image, "write", path, "-format", "png");
        (*tk)("image", "delete", image);
        return path;
    }

    std::set<std::string> image_names() {
        std::vector<std::string> names;
        EXPECT_TRUE(tk::split_list((*tk)("image", "names").str(), names));
        return {names.begin(), names.end()};
    }

    Rgba pixel(const std::string& image, int x, int y) {
        Tk_PhotoHandle photo = Tk_FindPhoto(interp, image.c_str());
        EXPECT_NE(photo, nullptr);
        Tk_PhotoImageBlock block;
        Tk_PhotoGetImage(photo, &block);
        const unsigned char* p = block.pixelPtr + y * block.pitch + x * block.pixelSize;
        return {p[block.offset[0]], p[block.offset[1]], p[block.offset[2]], p[block.offset[3]]};
    }

    std::string size_of(const std::string& image) {
        return (*tk)("image", "width", image).str() + "x" + (*tk)("image", "height", image).str();
    }

    vantrel::testing::TempTree tree{"scaled"};
    const fs::path& folder = tree.root();
};

TEST_F(ScaledImage, ATallPngIsShrunkToTheTargetHeightAndTruncatedWidth) {
    const std::string path = write_png("tall.png", 260, 520, "#39C49F", 0, 0, 260, 520);
    const auto image = load_scaled_image(interp, true, path, 130, BG);
    ASSERT_TRUE(image);
    EXPECT_EQ(size_of(*image), "65x130");
}

TEST_F(ScaledImage, LaysTheImageOntoItsBackgroundWithTheSolidColourInside) {
    const std::string path = write_png("shape.png", 200, 200, "#39C49F", 50, 50, 150, 150);
    const auto image = load_scaled_image(interp, true, path, 100, BG);
    ASSERT_TRUE(image);
    ASSERT_EQ(size_of(*image), "100x100");

    // Tk is handed no transparency at all: the corners are the background.
    for (const auto& [x, y] : {std::pair{0, 0}, std::pair{99, 99}, std::pair{0, 99}}) {
        const Rgba corner = pixel(*image, x, y);
        EXPECT_EQ(corner.r, BG_R);
        EXPECT_EQ(corner.g, BG_G);
        EXPECT_EQ(corner.b, BG_B);
        EXPECT_EQ(corner.a, 255);
        EXPECT_EQ((*tk)(*image, "transparency", "get", x, y).str(), "0");
    }
    const Rgba middle = pixel(*image, 50, 50);
    EXPECT_EQ(middle.r, 0x39);
    EXPECT_EQ(middle.g, 0xC4);
    EXPECT_EQ(middle.b, 0x9F);
    EXPECT_EQ(middle.a, 255);
    // Just inside the edge, where Lanczos rings: still the accent, not a lighter or darker rim.
    const Rgba rim = pixel(*image, 26, 50);
    EXPECT_EQ(rim.a, 255);
    EXPECT_NEAR(rim.r, 0x39, 2);
    EXPECT_NEAR(rim.g, 0xC4, 2);
    EXPECT_NEAR(rim.b, 0x9F, 2);
}

// The background is the caller's: the same file on another colour.
TEST_F(ScaledImage, TheBackgroundIsTheOneAskedFor) {
    const std::string path = write_png("dot.png", 10, 10, "#ffffff", 4, 4, 6, 6);
    const auto image = load_scaled_image(interp, true, path, 10, "#0c1a3a");
    ASSERT_TRUE(image);
    const Rgba corner = pixel(*image, 0, 0);
    EXPECT_EQ(corner.r, 0x0c);
    EXPECT_EQ(corner.g, 0x1a);
    EXPECT_EQ(corner.b, 0x3a);
    EXPECT_EQ(pixel(*image, 5, 5).r, 0xff);
}

TEST_F(ScaledImage, EnlargesATinyImage) {
    const auto image = load_scaled_image(interp, true, good_png(folder), 100, BG);
    ASSERT_TRUE(image);
    EXPECT_EQ(size_of(*image), "100x100");
    const Rgba middle = pixel(*image, 50, 50);
    EXPECT_EQ(middle.r, 0x39);
    EXPECT_EQ(middle.g, 0xC4);
    EXPECT_EQ(middle.b, 0x9F);
    EXPECT_EQ(middle.a, 255);
}

TEST_F(ScaledImage, LeavesOnlyTheResultBehind) {
    const std::string path = write_png("small.png", 50, 40, "#ffffff", 10, 10, 40, 30);
    const std::set<std::string> before = image_names();
    const auto image = load_scaled_image(interp, true, path, 100, BG);
    ASSERT_TRUE(image);
    EXPECT_EQ(size_of(*image), "125x100");
    std::set<std::string> expected = before;
    expected.insert(*image);
    EXPECT_EQ(image_names(), expected);
}

TEST_F(ScaledImage, TakesAFileNameAsDataNeverAsScript) {
    const std::string path =
        write_png("logo [error injected] {brace $HOME; x.png", 20, 10, "#ffffff", 0, 0, 20, 10);
    const auto image = load_scaled_image(interp, true, path, 30, BG);
    ASSERT_TRUE(image) << Tcl_GetStringResult(interp);
    EXPECT_EQ(size_of(*image), "60x30");
}

// Our own images are drawn at the height they are shown, so start-up only reads them: every
// pixel is the file's own laid onto the background by Tk's blending rule, which is what Tk
// shows for the transparent file on that background (Tk blends partly transparent pixels as
// colour * alpha + background * (255 - alpha), divided by 255 and truncated, and leaves fully
// transparent ones to the background).
TEST_F(ScaledImage, TheProgramsOwnImagesShowAsTkWouldDrawThemOnTheirBackground) {
    for (const auto& [file, height, colour] :
         {std::tuple{"vantreltransparent.png", app::LOGO_MAX_HEIGHT, app::BG_COLOR},
          std::tuple{"draganddrop.png", app::DND_IMAGE_MAX_HEIGHT, app::INPUT_BG_COLOR}}) {
        SCOPED_TRACE(file);
        const std::string path = (fs::path(vantrel::testing::test_binary_folder()) / file).string();
        const std::string original = (*tk)("image", "create", "photo", "-file", path).str();
        const auto image = load_scaled_image(interp, true, path, height, colour);
        ASSERT_TRUE(image);
        EXPECT_EQ(size_of(*image), size_of(original));
        EXPECT_EQ((*tk)("image", "height", *image).str(), std::to_string(height));
        std::vector<std::string> bg;
        ASSERT_TRUE(tk::split_list((*tk)("winfo", "rgb", ".", colour).str(), bg));
        const int under[3] = {std::stoi(bg[0]) >> 8, std::stoi(bg[1]) >> 8, std::stoi(bg[2]) >> 8};
        const int width = std::stoi((*tk)("image", "width", original).str());
        int partly_transparent = 0, differing = 0;
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                const Rgba o = pixel(original, x, y);
                const Rgba shown = pixel(*image, x, y);
                partly_transparent += o.a > 0 && o.a < 255;
                const int expected[3] = {(o.r * o.a + under[0] * (255 - o.a)) / 255,
                                         (o.g * o.a + under[1] * (255 - o.a)) / 255,
                                         (o.b * o.a + under[2] * (255 - o.a)) / 255};
                differing += shown.r != expected[0] || shown.g != expected[1] ||
                             shown.b != expected[2] || shown.a != 255;
            }
        }
        EXPECT_GT(partly_transparent, 100) << "the file no longer tests the blending";
        EXPECT_EQ(differing, 0);
        (*tk)("image", "delete", original);
    }
}

// The window icon keeps its transparency: the file's pixels exactly, as Tk reads them.
TEST_F(ScaledImage, TheIconKeepsItsTransparency) {
    const std::string path =
        (fs::path(vantrel::testing::test_binary_folder()) / "appicon.png").string();
    const std::string original = (*tk)("image", "create", "photo", "-file", path).str();
    const auto icon = app::load_icon_photo(interp, path);
    ASSERT_TRUE(icon);
    EXPECT_EQ((*tk)(*icon, "transparency", "get", 0, 0).str(), "1");
    EXPECT_EQ((*tk)(*icon, "data", "-format", "png").str(),
              (*tk)(original, "data", "-format", "png").str());
    EXPECT_FALSE(app::load_icon_photo(interp, (folder / "none.png").string()));
    EXPECT_FALSE(app::load_icon_photo(interp, text_file(folder)));
    EXPECT_STREQ(Tcl_GetStringResult(interp), "");
}

struct FailureCase {
    const char* name;
    std::function<std::string(const fs::path& folder)> make_file;
    bool image_support;
    int target_height;

    friend void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.name; }
};

class ScaledImageFailure : public ScaledImage, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(ScaledImageFailure, GivesNothingAndLeavesNoImageOrError) {
    const FailureCase& c = GetParam();
    const std::string path = c.make_file(folder);
    const std::set<std::string> before = image_names();
    Tcl_ResetResult(interp);

    EXPECT_FALSE(load_scaled_image(interp, c.image_support, path, c.target_height, BG));
    EXPECT_STREQ(Tcl_GetStringResult(interp), "");
    EXPECT_EQ(image_names(), before);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ScaledImageFailure,
    ::testing::Values(
        FailureCase{"missing_file", [](const fs::path& f) { return (f / "gone.png").string(); },
                    true, 100},
        FailureCase{"not_an_image", text_file, true, 100},
        FailureCase{"a_folder", [](const fs::path& f) { return f.string(); }, true, 100},
        FailureCase{"image_support_off", good_png, false, 100},
        FailureCase{"zero_target_height", good_png, true, 0}),
    [](const auto& info) { return std::string(info.param.name); });
