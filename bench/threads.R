# Thread scaling: 2048 x 2048 and 128 x 128 x 128 grids of fast and smooth
# noise at 1, 2, 4 and 8 threads, the thread counts taking turns; by
# bench::mark() and by single fresh calls (see time_calls()).
source("bench/common.R")

grids <- list(
  `fast 2048 x 2048` = list(dim = c(2048L, 2048L), type = "fast"),
  `smooth 2048 x 2048` = list(dim = c(2048L, 2048L), type = "smooth"),
  `fast 128 x 128 x 128` = list(dim = c(128L, 128L, 128L), type = "fast"),
  `smooth 128 x 128 x 128` = list(dim = c(128L, 128L, 128L), type = "smooth")
)
counts <- c(1, 2, 4, 8)
res <- do.call(rbind, lapply(names(grids), function(g) {
  spec <- grids[[g]]
  exprs <- lapply(counts, function(t) {
    function() {
      noise_threads(t)
      noise_grid(spec$dim, type = spec$type, seed = 1)
    }
  })
  names(exprs) <- counts
  r <- time_calls(exprs, min_iterations = 15, fresh = 15)
  data.frame(grid = g, threads = as.numeric(r$expression), median_s = r$median_s,
    fresh_s = r$fresh_s, stringsAsFactors = FALSE)
}))
save_result(res, "threads")
