# A 2048 x 2048 grid of six octaves of fractional Brownian motion: ambient's
# noise_simplex() against fractal_grid(), on one thread and on eight, with
# the same step between grid elements; by bench::mark() and by single fresh
# calls (see time_calls()).
source("bench/common.R")

size <- c(2048L, 2048L)
step <- 0.01
with_threads <- function(n) {
  force(n)
  function() {
    noise_threads(n)
    fractal_grid(size, frequency = step, octaves = 6, seed = 1)
  }
}
exprs <- list(
  nimbrel2_1_thread = with_threads(1),
  nimbrel2_8_threads = with_threads(8),
  ambient_noise_simplex = function() {
    noise_simplex(size, frequency = step, fractal = "fbm", octaves = 6)
  }
)
save_result(time_calls(exprs), "fractal")
