// Fractal grids: nanoseconds per point and octave of a six-octave fbm of
// fast and smooth 2D noise on a 1024 x 1024 grid (nimbrel_field_fill, as
// fractal_grid() calls it, on one thread), against the same six octaves'
// points evaluated by the batch functions from coordinate arrays made
// beforehand, and against the grid's plain noise, for each kernel the
// processor runs.  Prints a markdown table.
#include <string>
#include <vector>

#include "bench.h"
#include "nimbrel_field.h"

namespace {

const size_t side = 1024, points = side * side;
const int octaves = 6;
const double step = 0.01, lacunarity = 2.0, gain = 0.5;

// The grid of side x side points centred on the origin, step apart.
NimbrelField grid(NimbrelBatchFn fn, NimbrelEnv *env, NimbrelGradients *g,
                  const std::vector<double> &axis, int count) {
    NimbrelField f = {};
    f.fn = fn;
    f.env = env;
    f.grads = g;
    f.dims = 2;
    f.axes = 2;
    f.size[0] = f.size[1] = side;
    f.axis_of[0] = 0;
    f.axis_of[1] = 1;
    f.coord[0] = f.coord[1] = axis.data();
    f.octaves = NimbrelOctaves{count, lacunarity, gain, NIMBREL_FBM};
    f.missing = 0.0;
    return f;
}

}  // namespace

int main() {
    std::vector<double> axis(side);
    for (size_t i = 0; i < side; i++) axis[i] = ((double)i - (double)(side - 1) / 2.0) * step;
    // Each octave's points as coordinate arrays, scaled as the field scales them.
    std::vector<std::vector<double>> x(octaves, std::vector<double>(points)),
        y(octaves, std::vector<double>(points));
    double scale = 1.0;
    for (int o = 0; o < octaves; o++, scale *= lacunarity) {
        for (size_t i = 0; i < points; i++) {
            x[o][i] = axis[i % side] * scale;
            y[o][i] = axis[i / side] * scale;
        }
    }
    std::vector<double> out(points);
    NimbrelEnv *fast = initNimbrel(), *smooth = initNimbrelS();
    NimbrelGradients *gf = newNimbrelGradients(fast, 42), *gs = newNimbrelSGradients(smooth, 42);

    std::printf(
        "\n### Fractal grid (%zu x %zu, %d octaves of fbm, one thread, median of 7, "
        "ns per point and octave)\n\n",
        side, side, octaves);
    std::printf("| function | kernel | fbm grid | %d batch calls | plain grid |\n", octaves);
    std::printf("|---|---|---:|---:|---:|\n");
    const char *names[] = {"scalar", "avx2", "avx512"};
    std::string last;
    for (const char *k : names) {
        std::string kernel = nimbrel_simd_select(k);
        if (kernel == last) continue;
        last = kernel;
        for (int s = 0; s < 2; s++) {
            NimbrelBatchFn fn = s ? NIMBREL_SMOOTH2 : NIMBREL_FAST2;
            NimbrelEnv *env = s ? smooth : fast;
            NimbrelGradients *g = s ? gs : gf;
            NimbrelField fbm = grid(fn, env, g, axis, octaves), plain = grid(fn, env, g, axis, 0);
            double field = bench::median_ns([&] {
                nimbrel_field_fill(&fbm, 0, points, out.data(), nullptr, 0.0, nullptr);
                bench::keep(out[points / 2]);
            });
            double batch = bench::median_ns([&] {
                for (int o = 0; o < octaves; o++) {
                    const double *c[2] = {x[o].data(), y[o].data()};
                    nimbrel_batch(fn, env, g, c, out.data(), points);
                }
                bench::keep(out[points / 2]);
            });
            double one = bench::median_ns([&] {
                nimbrel_field_fill(&plain, 0, points, out.data(), nullptr, 0.0, nullptr);
                bench::keep(out[points / 2]);
            });
            std::printf("| %s | %s | %.1f | %.1f | %.1f |\n", s ? "noiseS2" : "noise2",
                        kernel.c_str(), field / (points * octaves), batch / (points * octaves),
                        one / points);
        }
    }
    nimbrel_simd_select("auto");
    freeNimbrelGradients(gf);
    freeNimbrelGradients(gs);
    freeNimbrel(fast);
    freeNimbrelS(smooth);
    return 0;
}
