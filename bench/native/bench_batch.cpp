// Batch kernels: nanoseconds per point of every public orientation through
// the per-point function, called in a loop, and through each batch kernel
// the processor runs, for the value and for the value with its
// derivatives ("deriv"), over the same pseudo-random points.  Prints a
// markdown table; an argument keeps only the functions whose names contain it.
#include <cstring>
#include <string>

#include "bench.h"
#include "nimbrel_batch.h"
#include "point_functions.h"

namespace {

using points::Function;

// One point at a time through the per-point function, for comparison.
double per_point(const Function &f, NimbrelEnv *env, NimbrelGradients *g, const bench::Coords &c) {
    return bench::median_ns([&] {
               double sum = 0.0;
               for (size_t i = 0; i < c.size(); i++) {
                   const double p[4] = {c.x[i], c.y[i], c.z[i], c.w[i]};
                   sum += f.point(env, g, p);
               }
               bench::keep(sum);
           }) /
           c.size();
}

}  // namespace

int main(int argc, char **argv) {
    const char *only = argc > 1 ? argv[1] : nullptr;
    const bench::Coords c(1000000);
    const double *coords[4] = {c.x.data(), c.y.data(), c.z.data(), c.w.data()};
    std::vector<double> out(c.size());
    std::vector<std::vector<double>> deriv(4, std::vector<double>(c.size()));
    double *const d[4] = {deriv[0].data(), deriv[1].data(), deriv[2].data(), deriv[3].data()};
    const char *names[] = {"scalar", "avx2", "avx512"};
    std::vector<std::string> kernels;
    for (const char *k : names) {
        std::string got = nimbrel_simd_select(k);
        if (kernels.empty() || kernels.back() != got) kernels.push_back(got);
    }
    NimbrelEnv *fast = initNimbrel(), *smooth = initNimbrelS();
    NimbrelGradients *gf = newNimbrelGradients(fast, 42), *gs = newNimbrelSGradients(smooth, 42);

    std::printf("\n### Batch kernels (%zu points in [-500, 500), median of 7, ns/point)\n\n",
                c.size());
    std::printf("| function | per point |");
    for (const std::string &k : kernels) std::printf(" %s | %s deriv |", k.c_str(), k.c_str());
    std::printf("\n|---|---:|");
    for (size_t k = 0; k < kernels.size(); k++) std::printf("---:|---:|");
    std::printf("\n");
    for (const Function &f : points::functions) {
        if (f.name[0] == '_' || (only && !std::strstr(f.name, only))) continue;
        bool s = f.smooth;
        std::printf("| %s | %.1f |", f.name, per_point(f, s ? smooth : fast, s ? gs : gf, c));
        for (const std::string &k : kernels) {
            nimbrel_simd_select(k.c_str());
            double ns = bench::median_ns([&] {
                            nimbrel_batch(f.id, s ? smooth : fast, s ? gs : gf, coords, out.data(),
                                          c.size());
                            bench::keep(out[c.size() / 2]);
                        }) /
                        c.size();
            double grad_ns = bench::median_ns([&] {
                                 nimbrel_batch_derivatives(f.id, s ? smooth : fast, s ? gs : gf,
                                                           coords, out.data(), d, c.size());
                                 bench::keep(d[0][c.size() / 2]);
                             }) /
                             c.size();
            std::printf(" %.1f | %.1f |", ns, grad_ns);
        }
        std::printf("\n");
    }
    freeNimbrelGradients(gf);
    freeNimbrelGradients(gs);
    freeNimbrel(fast);
    freeNimbrelS(smooth);
    return 0;
}
