# Noise on the sphere: noise_sphere() against fractal_grid() for the same
# number of cells and octaves (the 3D grid of one slice, whose noise is the
# sphere's, and the 2D grid), as ratios measured in one run; and a global
# raster of 30 arc-seconds, 43200 x 21600 cells, written block by block
# by noise_rast(sphere = TRUE) in a fresh process, with its time and peak
# memory (VmHWM): a GeoTIFF of single precision with terra's options and
# BIGTIFF=YES, as it exceeds the 4 GB of a classic TIFF.
#
#   Rscript bench/sphere.R [folder for sphere.rds]
#
# NIMBREL2_BENCH_DIR chooses the folder of the raster's file (some 4 GB,
# removed after the run); NIMBREL2_BENCH_GLOBE="43200x21600" its size.
suppressPackageStartupMessages(library(nimbrel2))

out_dir <- commandArgs(trailingOnly = TRUE)[1]
folder <- Sys.getenv("NIMBREL2_BENCH_DIR", tempdir())
globe <- as.numeric(strsplit(Sys.getenv("NIMBREL2_BENCH_GLOBE", "43200x21600"), "x")[[1]])

# The grids take turns, `rounds` times, each call after a gc(); the
# median of each is kept, and the ratios are of those medians.
time_turns <- function(calls, rounds = 7) {
  for (f in calls) f()
  times <- matrix(NA_real_, rounds, length(calls), dimnames = list(NULL, names(calls)))
  for (r in seq_len(rounds)) {
    for (k in names(calls)) {
      invisible(gc())
      times[r, k] <- system.time(calls[[k]]())[["elapsed"]]
    }
  }
  apply(times, 2, median)
}

dim <- c(2048, 1024)
grids <- do.call(rbind, lapply(c("fast", "smooth"), function(type) {
  do.call(rbind, lapply(c(1, 4), function(octaves) {
    median_s <- time_turns(list(
      sphere = function() noise_sphere(dim, 8, type, seed = 1, octaves = octaves),
      grid3 = function() fractal_grid(c(dim, 1), 0.02, type, seed = 1, octaves = octaves),
      grid2 = function() fractal_grid(dim, 0.02, type, seed = 1, octaves = octaves)
    ))
    data.frame(type = type, octaves = octaves, cells = prod(dim), sphere_s = median_s[["sphere"]],
      grid3_s = median_s[["grid3"]], grid2_s = median_s[["grid2"]],
      speed_vs_3d = median_s[["grid3"]] / median_s[["sphere"]],
      speed_vs_2d = median_s[["grid2"]] / median_s[["sphere"]], threads = noise_threads())
  }))
}))
print(grids, digits = 3)

# The global raster, in a process of its own.
path <- file.path(folder, "globe-30s.tif")
script <- tempfile(fileext = ".R")
writeLines(c(
  "suppressPackageStartupMessages(library(nimbrel2))",
  "peak <- function() {",
  "  s <- readLines('/proc/self/status')",
  "  as.numeric(gsub('[^0-9]', '', grep('^VmHWM', s, value = TRUE))) * 1024",
  "}",
  sprintf("template <- terra::rast(ncols = %.0f, nrows = %.0f)", globe[1], globe[2]),
  "invisible(noise_sphere(c(4, 2)))",
  "before <- peak()",
  "seconds <- system.time(noise_rast(template, 1 / 2e5, 'smooth', seed = 1, octaves = 4,",
  sprintf("  sphere = TRUE, filename = '%s', wopt = list(gdal = 'BIGTIFF=YES')))[['elapsed']]",
    path),
  sprintf("cat(seconds, peak(), before, file.size('%s'), noise_threads(), '\\n')", path)),
  script)
out <- system2(file.path(R.home("bin"), "Rscript"), script, stdout = TRUE)
unlink(c(script, path))
figures <- as.numeric(strsplit(trimws(tail(out, 1)), " +")[[1]])
raster <- data.frame(cols = globe[1], rows = globe[2], octaves = 4, seconds = figures[1],
  peak_mb = figures[2] / 2^20, peak_before_mb = figures[3] / 2^20, file_mb = figures[4] / 2^20,
  threads = figures[5])
print(raster, digits = 4)
if (!is.na(out_dir)) saveRDS(list(grids = grids, raster = raster), file.path(out_dir, "sphere.rds"))
