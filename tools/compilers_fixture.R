# The values fixture of tools/compilers.sh.  Loads nimbrel2 from the
# library given, and saves to the file given a list of what it loaded with
# (the warnings at load, the kernels set aside) and the values of the
# exported functions, on every kernel and on one and two threads:
#
#   Rscript tools/compilers_fixture.R LIB OUT.rds
#
# Or compares the fixture of a build with the default build's, bit for bit,
# printing what it finds, and exits with status 1 when the build fails:
#
#   Rscript tools/compilers_fixture.R --compare DEFAULT.rds BUILD.rds FUSED RULE
#
# FUSED is the number of fused multiply-adds in the build's library. RULE
# "exact": the build must give the same values, load without a warning or
# a kernel set aside, and hold no fused multiply-add; "fused": the same
# values, or else a warning at load and the kernels that disagree set
# aside.
args <- commandArgs(trailingOnly = TRUE)
if (args[1] == "--compare") {
  default <- readRDS(args[2])
  build <- readRDS(args[3])
  fused <- as.integer(args[4])
  bits <- function(x) writeBin(as.double(unlist(x)), raw())
  differs <- character()
  for (run in names(default$runs)) {
    for (what in names(default$runs[[run]])) {
      if (!identical(bits(build$runs[[run]][[what]]), bits(default$runs[[run]][[what]]))) {
        differs <- c(differs, sprintf("%s (kernel and threads %s)", what, run))
      }
    }
  }
  aside <- build$set_aside
  cat(sprintf("%s; %d warning(s) at load; kernels set aside: %s; %d fused multiply-adds\n",
    if (length(differs)) paste(length(differs), "values differ") else "the same values",
    length(build$warnings), if (length(aside)) paste(aside, collapse = ", ") else "none", fused))
  for (what in head(differs, 5)) cat("  differs:", what, "\n")
  for (warning in build$warnings) cat("  warning at load:", warning, "\n")
  ok <- if (args[5] == "exact") {
    !length(differs) && !length(build$warnings) && !length(aside) && fused == 0L
  } else {
    !length(differs) || length(build$warnings) && length(aside)
  }
  quit(status = if (ok) 0 else 1)
}
warnings <- character()
withCallingHandlers(library(nimbrel2, lib.loc = args[1]), warning = function(w) {
  warnings <<- c(warnings, conditionMessage(w))
  invokeRestart("muffleWarning")
})
set_aside <- attr(noise_simd(), "set_aside")

# Points spread over many lattice cells, and edge values among them.
set.seed(1)
n <- 600
edges <- c(0, -0, 0.5, 1 - 2^-53, -1e-20, 5e-324, 2^31, -2^31, 1e10, -1e300, NA, NaN, Inf, -Inf)
coordinate <- function() c(runif(n, -60, 60), edges)
points <- list(x = coordinate(), y = coordinate(), z = coordinate(), w = coordinate())
lon <- c(runif(n, -360, 360), edges)
lat <- c(runif(n, -90, 90), edges)

values <- function() {
  out <- list()
  for (type in c("fast", "smooth")) {
    for (dims in 2:4) {
      space <- noise_space(type, dims, seed = 7)
      coords <- points[seq_len(dims)]
      key <- paste(type, dims)
      out[[paste(key, "sample")]] <- suppressWarnings(do.call(noise_sample, c(list(space), coords)))
      out[[paste(key, "gradient")]] <- suppressWarnings(do.call(gradient_sample,
        c(list(space), coords, list(octaves = 3, fractal = "ridged"))))
      out[[paste(key, "grid")]] <- fractal_grid(c(24, 16, 6, 4)[seq_len(dims)], 0.11, type,
        seed = 3, octaves = 4, fractal = "billow")
      close(space)
    }
    for (dims in 3:4) {
      space <- noise_space(type, dims, seed = 9, continuous = type == "smooth")
      t <- if (dims == 4) points$w
      out[[paste(type, dims, "sphere")]] <- suppressWarnings(sphere_gradient(space, lon, lat,
        radius = 3, t = t, octaves = 2))
      close(space)
    }
    out[[paste(type, "curl")]] <- curl_grid(c(20, 12, 5), 0.2, type, seed = 2, octaves = 2)
    out[[paste(type, "warp")]] <- warp_grid(c(24, 16), 0.1, type, seed = 4, octaves = 2)
    out[[paste(type, "normals")]] <- surface_normals(c(24, 16), 0.1, type, seed = 5, octaves = 3)
  }
  out$tileable <- noise_tileable(c(16, 12), type = "smooth", seed = 6, octaves = 2)
  out$loop <- noise_loop(c(12, 10), 3, seed = 8)
  out$globe <- noise_sphere(c(36, 18), type = "smooth", seed = 1, octaves = 3)
  out
}

runs <- list()
for (kernel in c("scalar", "avx2", "avx512")) {
  for (threads in 1:2) {
    noise_simd(kernel)
    noise_threads(threads)
    runs[[paste(kernel, threads)]] <- values()
  }
}
saveRDS(list(warnings = warnings, set_aside = set_aside, runs = runs), args[2])
