# Rasters larger than memory: noise_rast() writing a four-octave raster of
# 40000 x 30000 cells to a GeoTIFF of single precision (FLT4S), block by
# block, with its time and peak memory: with terra's default options (LZW
# compression), with LZW on all processors, and uncompressed; the terrain
# layers height, slope and aspect against the height alone; and side by
# side at a size whose grid fits in memory, against making the grid with
# fractal_grid() and writing it with noise_spatraster() and
# terra::writeRaster().
#
#   Rscript bench/rast.R [folder for rast.rds]
#
# With NIMBREL2_BENCH_BEFORE naming a library that holds another build of
# the package (an earlier one, say), the three writes also run on it, each
# run of it right after the same run of this one: the "before" rows.
#
# Each run is a fresh R process, whose peak resident memory (VmHWM) is
# read at the end. The files go to a temporary folder (NIMBREL2_BENCH_DIR
# to choose another, on a disk with some 10 GB free) and are removed after
# each run. NIMBREL2_BENCH_RAST="40000x30000,20000x15000" sets the two sizes.
suppressPackageStartupMessages(library(nimbrel2))

out_dir <- commandArgs(trailingOnly = TRUE)[1]
sizes <- strsplit(strsplit(Sys.getenv("NIMBREL2_BENCH_RAST", "40000x30000,20000x15000"), ",")[[1]],
  "x")
sizes <- lapply(sizes, as.numeric)
folder <- Sys.getenv("NIMBREL2_BENCH_DIR", tempdir())

# Runs `code` in a fresh R process, with `size` (columns, rows) and `path`
# defined, and gives its time in seconds, its peak memory, its peak before
# the timed code and the size of the file it wrote.
in_fresh_r <- function(code, size, path, lib = "") {
  script <- tempfile(fileext = ".R")
  on.exit(unlink(c(script, path)))
  writeLines(c(
    if (nzchar(lib)) sprintf(".libPaths(c('%s', .libPaths()))", lib),
    "suppressPackageStartupMessages(library(nimbrel2))",
    "peak <- function() {",
    "  s <- readLines('/proc/self/status')",
    "  as.numeric(gsub('[^0-9]', '', grep('^VmHWM', s, value = TRUE))) * 1024",
    "}",
    sprintf("size <- c(%.0f, %.0f)", size[1], size[2]),
    sprintf("path <- '%s'", path),
    # A UTM template with cells of 10 m; features some 2 km across.
    "template <- terra::rast(xmin = 400000, xmax = 400000 + 10 * size[1], ymin = 5e6,",
    "  ymax = 5e6 + 10 * size[2], resolution = 10, crs = 'EPSG:32632')",
    "invisible(noise_grid(c(2, 2)))",
    "invisible(terra::rast(template))",
    "before <- peak()",
    sprintf("seconds <- system.time({%s})[['elapsed']]", code),
    "cat(seconds, peak(), before, file.size(path), noise_threads(), '\\n')"), script)
  out <- suppressWarnings(system2(file.path(R.home("bin"), "Rscript"), script, stdout = TRUE))
  # No file gives NA for its size; a run that failed, NA throughout.
  figures <- suppressWarnings(as.numeric(strsplit(trimws(tail(c("", out), 1)), " +")[[1]]))
  if (length(figures) != 5L) figures <- rep(NA_real_, 5)
  figures
}

runs <- list(
  `noise_rast(), terra's GeoTIFF options` = "noise_rast(template, 1 / 2000, octaves = 4, seed = 1,
    filename = path)",
  `noise_rast(), COMPRESS=NONE` = "noise_rast(template, 1 / 2000, octaves = 4, seed = 1,
    filename = path, wopt = list(gdal = 'COMPRESS=NONE'))",
  `noise_rast(), LZW on all processors` = "noise_rast(template, 1 / 2000, octaves = 4, seed = 1,
    filename = path, wopt = list(gdal = c('COMPRESS=LZW', 'NUM_THREADS=ALL_CPUS')))",
  `noise_rast(), height, slope and aspect, terra's GeoTIFF options` = "noise_rast(template,
    1 / 2000, octaves = 4, seed = 1, filename = path, layers = c('height', 'slope', 'aspect'),
    relief = 800)",
  `noise_rast(), height, slope and aspect, COMPRESS=NONE` = "noise_rast(template, 1 / 2000,
    octaves = 4, seed = 1, filename = path, layers = c('height', 'slope', 'aspect'),
    relief = 800, wopt = list(gdal = 'COMPRESS=NONE'))",
  `fractal_grid() alone, no file` = "g <- fractal_grid(size, 10 / 2000, octaves = 4, seed = 1)",
  `fractal_grid() + noise_spatraster(), no file` = "
    g <- fractal_grid(size, 10 / 2000, octaves = 4, seed = 1)
    r <- noise_spatraster(g, as.vector(terra::ext(template)), 'EPSG:32632')",
  `fractal_grid() + noise_spatraster() + writeRaster()` = "
    g <- fractal_grid(size, 10 / 2000, octaves = 4, seed = 1)
    r <- noise_spatraster(g, as.vector(terra::ext(template)), 'EPSG:32632')
    rm(g)
    terra::writeRaster(r, path)"
)
# Which runs each size gets: the grid of the largest does not fit in 24 GB,
# and its three layers compressed would pass the 4 GB of a classic TIFF,
# which GDAL cannot foresee for a compressed file.
plan <- list(names(runs)[c(1:3, 5)], names(runs))
before <- Sys.getenv("NIMBREL2_BENCH_BEFORE", "")
# The writes that an earlier build runs too.
compared <- names(runs)[1:3]

res <- do.call(rbind, Map(function(size, which) {
  do.call(rbind, lapply(which, function(name) {
    libs <- c(after = "", before = if (nzchar(before) && name %in% compared) before)
    do.call(rbind, lapply(names(libs), function(version) {
      path <- file.path(folder, "bench-rast.tif")
      r <- in_fresh_r(runs[[name]], size, path, libs[[version]])
      message(sprintf("%.0f x %.0f, %s, %s: %.1f s", size[1], size[2], name, version, r[1]))
      data.frame(cells = sprintf("%.0f x %.0f", size[1], size[2]), run = name,
        version = version, seconds = r[1], peak_mb = r[2] / 2^20, rise_mb = (r[2] - r[3]) / 2^20,
        file_mb = r[4] / 2^20, threads = r[5], stringsAsFactors = FALSE)
    }))
  }))
}, sizes, plan[seq_along(sizes)]))

fmt <- function(x) formatC(x, format = "f", digits = 1, big.mark = ",")
cat("| cells | run | version | seconds | peak MB | rise MB | file MB |\n",
  "|---|---|---|---:|---:|---:|---:|\n", sep = "")
cat(sprintf("| %s | %s | %s | %s | %s | %s | %s |\n", res$cells, res$run, res$version,
  fmt(res$seconds), fmt(res$peak_mb), fmt(res$rise_mb),
  ifelse(is.na(res$file_mb), "", fmt(res$file_mb))), sep = "")
# The ratios the writes are judged by, within each size and version.
seconds <- function(cells, run, version) {
  res$seconds[res$cells == cells & res$run == run & res$version == version]
}
for (cells in unique(res$cells)) {
  for (version in unique(res$version)) {
    none <- seconds(cells, names(runs)[2], version)
    cat(sprintf("%s, %s: terra's options %.2f x, LZW on all processors %.2f x the uncompressed write\n",
      cells, version, seconds(cells, names(runs)[1], version) / none,
      seconds(cells, names(runs)[3], version) / none))
  }
  ratio <- function(a, b) {
    a <- seconds(cells, names(runs)[a], "after")
    b <- seconds(cells, names(runs)[b], "after")
    if (length(a) && length(b)) a / b else NA
  }
  cat(sprintf(paste("%s: height, slope and aspect %.2f x the height alone uncompressed,",
    "%.2f x with terra's options\n"), cells, ratio(5, 2), ratio(4, 1)))
}
cat(sprintf("\n%.0f threads; the peak is the process's VmHWM, the rise that over the peak after loading.\n",
  res$threads[1]))
if (!is.na(out_dir)) saveRDS(res, file.path(out_dir, "rast.rds"))
