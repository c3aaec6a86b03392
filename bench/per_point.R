# Nanoseconds per point on one thread: 10^6 random points in [-500, 500)
# in 2D, 3D and 4D, through noise_sample() with each kernel the processor
# runs, through the per-point sampling routine of each variant, and
# through ambient's gen_simplex() on the same points, all in one process,
# by bench::mark() and by single fresh calls (see time_calls()).
source("bench/common.R")

n <- 1e6
set.seed(20240101)
x <- runif(n, -500, 500)
y <- runif(n, -500, 500)
z <- runif(n, -500, 500)
w <- runif(n, -500, 500)
noise_threads(1)
kernels <- available_kernels()

res <- do.call(rbind, lapply(2:4, function(dim) {
  coords <- list(x, y, z, w)[seq_len(dim)]
  fast <- noise_space("fast", dim, seed = 1)
  smooth <- noise_space("smooth", dim, seed = 1)
  on.exit({
    close(fast)
    close(smooth)
  })
  sample_with <- function(space, kernel) {
    force(space)
    force(kernel)
    function() {
      noise_simd(kernel)
      do.call(noise_sample, c(list(space), coords))
    }
  }
  exprs <- list()
  for (k in kernels) {
    exprs[[paste0("fast_", k)]] <- sample_with(fast, k)
    exprs[[paste0("smooth_", k)]] <- sample_with(smooth, k)
  }
  per_point <- routine(sprintf("simplex_sample_space_%dd", dim))
  exprs$routine_fast <- function() do.call(.Call, c(list(per_point, fast$state$handle), coords))
  exprs$routine_smooth <- function() do.call(.Call, c(list(per_point, smooth$state$handle), coords))
  exprs$ambient_simplex <- function() do.call(gen_simplex, c(coords, frequency = 1))
  cbind(dim = dim, time_calls(exprs, min_iterations = 9, fresh = 15))
}))
noise_simd("auto")
res$ns_per_point <- res$median_s / n * 1e9
res$fresh_ns_per_point <- res$fresh_s / n * 1e9
save_result(list(results = res, kernels = kernels), "per_point")
