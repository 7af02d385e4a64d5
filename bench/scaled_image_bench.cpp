// What the header logo and the drop-zone illustration cost at start-up: Tk reading the PNG,
// the Lanczos resampling and the new photo, and the resampling alone on the same pixels.
// Needs a display: xvfb-run -a out/bench/scaled_image_bench

#include "app/core/resample.hpp"
#include "app/photo_image.hpp"
#include "app/theme.hpp"
#include "tk/interp.hpp"

#include <benchmark/benchmark.h>
#include <tcl.h>
#include <tk.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

// Set by main before the benchmarks run; they all share it.
Tcl_Interp* interp = nullptr;

const std::string LOGO = VANTREL_RESOURCES "/vantreltransparent.png";
const std::string ILLUSTRATION = VANTREL_RESOURCES "/draganddrop.png";

void BM_LoadScaledImage(benchmark::State& state, const std::string& path, int height) {
    vantrel::tk::Interp tcl(interp);
    for (auto _ : state) {
        const auto image = vantrel::app::load_scaled_image(interp, true, path, height, "#001130");
        // SkipWithError only records the failure; the loop has to be left by hand.
        if (!image) {
            state.SkipWithError(("cannot load " + path).c_str());
            break;
        }
        // Deleted within the timed loop, or each pass would leave one more photo in the
        // interpreter. The deletion is therefore part of the measured time.
        tcl("image", "delete", *image);
    }
}

// The file's pixels as packed RGBA, read by Tk once.
bool read_rgba(const std::string& path, std::vector<std::uint8_t>& rgba, int& width, int& height) {
    vantrel::tk::Interp tcl(interp);
    std::string image;
    try {
        image = tcl("image", "create", "photo", "-file", path).str();
    } catch (const vantrel::tk::TclError&) {
        return false;
    }
    Tk_PhotoHandle photo = Tk_FindPhoto(interp, image.c_str());
    Tk_PhotoImageBlock block;
    // The block points into the photo's own storage, so the pixels are copied out before the image
    // is deleted below.
    Tk_PhotoGetImage(photo, &block);
    width = block.width;
    height = block.height;
    rgba.clear();
    // Tk describes the layout instead of fixing it: pitch is the bytes per row, pixelSize the
    // bytes per pixel, offset the place of each channel. With pitch 400, pixelSize 4 and offsets 0
    // to 3, the blue byte of x=3, y=2 is at 2*400 + 3*4 + 2 = 814.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            for (int ch = 0; ch < 4; ++ch)
                rgba.push_back(
                    block.pixelPtr[y * block.pitch + x * block.pixelSize + block.offset[ch]]);
    tcl("image", "delete", image);
    return true;
}

void BM_Resample(benchmark::State& state, const std::string& path, int target_height) {
    std::vector<std::uint8_t> rgba;
    int width = 0, height = 0;
    // Read before the timed loop, so decoding the PNG stays out of the figure.
    if (!read_rgba(path, rgba, width, height)) {
        state.SkipWithError(("cannot read " + path).c_str());
        return;
    }
    const auto size = vantrel::app::scaled_size(width, height, target_height);
    for (auto _ : state)
        benchmark::DoNotOptimize(
            vantrel::app::resample_rgba(rgba, width, height, size->width, size->height));
    state.SetLabel(std::to_string(width) + "x" + std::to_string(height) + " -> " +
                   std::to_string(size->width) + "x" + std::to_string(size->height));
}

BENCHMARK_CAPTURE(BM_LoadScaledImage, logo, LOGO, vantrel::app::LOGO_MAX_HEIGHT)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_LoadScaledImage, illustration, ILLUSTRATION,
                  vantrel::app::DND_IMAGE_MAX_HEIGHT)
    ->Unit(benchmark::kMillisecond);
// Same files and height limits as the two loads above, so the gap between the figures is roughly
// what Tk's reading and the photo cost.
BENCHMARK_CAPTURE(BM_Resample, logo, LOGO, vantrel::app::LOGO_MAX_HEIGHT)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Resample, illustration, ILLUSTRATION, vantrel::app::DND_IMAGE_MAX_HEIGHT)
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    // Comes before the interpreter is created, since Tcl uses the program's path to find its
    // library scripts.
    Tcl_FindExecutable(argv[0]);
    interp = Tcl_CreateInterp();
    // Tcl first, as Tk builds on it; Tk_Init also opens the display and fails without one. Either
    // failure leaves its message in the interpreter's result.
    if (Tcl_Init(interp) != TCL_OK || Tk_Init(interp) != TCL_OK) {
        std::fprintf(stderr, "scaled_image_bench: %s\n", Tcl_GetStringResult(interp));
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
