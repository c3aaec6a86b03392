# Thread scaling: a 2048 x 2048 grid and a 128 x 128 x 128 grid of fast
# noise (and the smooth 2D grid), at 1, 2, 4 and 8 threads.
source("bench/common.R")

grids <- list(
  `fast 2048 x 2048` = list(dim = c(2048L, 2048L), type = "fast"),
  `smooth 2048 x 2048` = list(dim = c(2048L, 2048L), type = "smooth"),
  `fast 128 x 128 x 128` = list(dim = c(128L, 128L, 128L), type = "fast")
)
res <- do.call(rbind, lapply(names(grids), function(g) {
  spec <- grids[[g]]
  do.call(rbind, lapply(c(1, 2, 4, 8), function(t) {
    noise_threads(t)
    m <- bench::mark(noise_grid(spec$dim, type = spec$type, seed = 1), min_iterations = 5,
      filter_gc = FALSE)
    data.frame(grid = g, threads = t, median_s = as.numeric(m$median), stringsAsFactors = FALSE)
  }))
}))
save_result(res, "threads")
