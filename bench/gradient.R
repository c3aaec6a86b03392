# The cost of the exact derivatives on one thread: 10^6 random points in
# [-500, 500) in 2D, 3D and 4D, the value alone (noise_sample()) beside the
# value and its derivatives (gradient_sample()), and the gradient and curl
# against ambient's finite differences (gradient_noise() and curl_noise()
# over gen_simplex()) on the same points, all in one process; then the
# gradient and curl again with the default thread count; by bench::mark()
# and by single fresh calls (see time_calls()).
source("bench/common.R")

n <- 1e6
set.seed(20240102)
x <- runif(n, -500, 500)
y <- runif(n, -500, 500)
z <- runif(n, -500, 500)
w <- runif(n, -500, 500)
threads <- noise_threads()

res <- do.call(rbind, lapply(2:4, function(dim) {
  coords <- list(x, y, z, w)[seq_len(dim)]
  fast <- noise_space("fast", dim, seed = 1)
  smooth <- noise_space("smooth", dim, seed = 1)
  on.exit({
    close(fast)
    close(smooth)
  })
  with_points <- function(f, ..., n_threads = 1) {
    args <- list(...)
    function() {
      noise_threads(n_threads)
      do.call(f, c(args, coords))
    }
  }
  exprs <- list(
    value_fast = with_points(noise_sample, fast),
    gradient_fast = with_points(gradient_sample, fast),
    value_smooth = with_points(noise_sample, smooth),
    gradient_smooth = with_points(gradient_sample, smooth),
    ambient_gradient = with_points(gradient_noise, gen_simplex)
  )
  if (dim < 4) {
    exprs$curl_fast <- with_points(curl_sample, fast)
    exprs$curl_smooth <- with_points(curl_sample, smooth)
    exprs$ambient_curl <- with_points(curl_noise, gen_simplex)
  }
  for (v in c("fast", "smooth")) {
    space <- if (v == "fast") fast else smooth
    exprs[[paste0("gradient_", v, "_threads")]] <-
      with_points(gradient_sample, space, n_threads = threads)
    if (dim < 4) {
      exprs[[paste0("curl_", v, "_threads")]] <- with_points(curl_sample, space, n_threads = threads)
    }
  }
  cbind(dim = dim, time_calls(exprs, fresh = 5))
}))
noise_threads(threads)
res$ns_per_point <- res$median_s / n * 1e9
res$fresh_ns_per_point <- res$fresh_s / n * 1e9
save_result(list(results = res, threads = threads), "gradient")
