# The batch engine's settings, and the points the tests share.

# Evaluates `code` with the given kernel and thread count, restoring both.
with_engine <- function(kernel, threads, code) {
  old_kernel <- noise_simd()
  old_threads <- noise_threads()
  on.exit({
    noise_simd(old_kernel)
    noise_threads(old_threads)
  })
  noise_simd(kernel)
  noise_threads(threads)
  code
}

engines <- expand.grid(kernel = c("scalar", "avx2", "avx512"), threads = c(1, 2, 8),
  stringsAsFactors = FALSE)

# Points that mix ordinary values, lattice points, edge values and values
# the noise cannot evaluate, enough of them to be split among threads.
mixed_points <- function(n, dims) {
  edges <- c(0, -0, 0.5, 1 - 2^-53, -1e-20, 5e-324, 2^31, -2^31, 1e10, -1e300, NA, NaN, Inf, -Inf)
  lapply(seq_len(dims), function(d) {
    v <- runif(n, -500, 500)
    v[sample(n, n %/% 20)] <- sample(edges, n %/% 20, replace = TRUE)
    v
  })
}

# n points spread uniformly over [-spread, spread) on each of dims axes,
# as a list named x, y, z, w.
random_points <- function(n, dims, spread = 20) {
  setNames(lapply(seq_len(dims), function(d) runif(n, -spread, spread)),
    c("x", "y", "z", "w")[seq_len(dims)])
}
