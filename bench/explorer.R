# The explorer's preview: a 512 x 512 grid of six octaves on 2 threads, as
# noise_explorer() makes it for each change of a control, beside ambient's
# six-octave simplex grid of the same size, in one run. Run from the
# package's folder with nimbrel2, ambient and bench installed:
#
#   Rscript bench/explorer.R
#
# Each figure is the median of single fresh calls (see time_calls() in
# bench/common.R); "whole preview" adds evaluating the code shown and
# writing the PNG the page shows. The last column divides each time by that
# of ambient's grid (on its one thread): below 1, nimbrel2 is faster.
source("bench/common.R")

noise_threads(2)
dim <- c(512, 512)
explorer <- asNamespace("nimbrel2")
settings <- function(type) modifyList(explorer$explorer_defaults, list(type = type))
preview <- function(view, type) {
  code <- explorer$explorer_code(view, settings(type))
  function() {
    result <- explorer$explorer_run(code)
    unlink(explorer$explorer_picture(view, result$grid)$src)
  }
}

exprs <- list(
  fractal_grid_fast = function() fractal_grid(dim, 0.01, "fast", seed = 1, octaves = 6),
  fractal_grid_smooth = function() fractal_grid(dim, 0.01, "smooth", seed = 1, octaves = 6),
  surface_normals_smooth = function() surface_normals(dim, 0.01, "smooth", seed = 1, octaves = 6),
  noise_tileable_smooth = function() noise_tileable(dim, 0.01, "smooth", seed = 1, octaves = 6),
  whole_preview_grey = preview("grey", "smooth"),
  whole_preview_hillshade = preview("hillshade", "smooth"),
  ambient_noise_simplex = function() noise_simplex(dim, frequency = 0.01, octaves = 6,
    fractal = "fbm")
)
res <- time_calls(exprs, min_iterations = 10, fresh = 21)
res$vs_ambient <- res$fresh_s / res$fresh_s[res$expression == "ambient_noise_simplex"]
cat(sprintf("512 x 512, six octaves, %d threads, %s kernels\n\n", noise_threads(), noise_simd()))
cat("| call | fresh call, median (ms) | bench::mark median (ms) | time / ambient's |\n")
cat("|---|---:|---:|---:|\n")
cat(sprintf("| %s | %.1f | %.1f | %.2f |\n", res$expression, 1000 * res$fresh_s,
  1000 * res$median_s, res$vs_ambient), sep = "")
