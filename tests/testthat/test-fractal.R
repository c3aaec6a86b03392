# The documented fractal sum written out: octave i, sampled by
# `sample_at(lacunarity^i)`, has weight gain^i; both powers are repeated
# products, and the sum is divided by the sum of the weights.
direct_sum <- function(sample_at, octaves, lacunarity, gain, fractal) {
  shape <- list(
    fbm = function(n) n,
    billow = function(n) 2 * abs(n) - 1,
    ridged = function(n) 2 * (1 - abs(n))^2 - 1
  )[[fractal]]
  scales <- Reduce(`*`, rep(lacunarity, octaves - 1), 1, accumulate = TRUE)
  weights <- Reduce(`*`, rep(gain, octaves - 1), 1, accumulate = TRUE)
  terms <- Map(function(s, a) a * shape(sample_at(s)), scales, weights)
  Reduce(`+`, terms) / Reduce(`+`, weights)
}

cases <- data.frame(
  type = c("fast", "smooth", "fast", "smooth", "fast"),
  octaves = c(1, 4, 3, 3, 2),
  lacunarity = c(2, 2, 1.9, 2.3, 3),
  gain = c(0.5, 0.5, 0.6, 0.45, 0.7),
  fractal = c("fbm", "fbm", "ridged", "billow", "ridged")
)
cases$dim <- list(c(7, 5), c(6, 5), c(4, 3, 5), c(3, 4, 2, 3), c(5, 6))

test_that("fractal_grid is the fractal sum at the grid's points", {
  for (k in seq_len(nrow(cases))) {
    case <- cases[k, ]
    dim <- case$dim[[1]]
    points <- as.list(expand.grid(grid_coordinates(dim, 2.5)))
    space <- noise_space(case$type, length(dim), seed = 31)
    expected <- direct_sum(function(s) noise_sample(space, data.frame(lapply(points, `*`, s))),
      case$octaves, case$lacunarity, case$gain, case$fractal)
    close(space)
    got <- fractal_grid(dim, 2.5, case$type, seed = 31, octaves = case$octaves,
      lacunarity = case$lacunarity, gain = case$gain, fractal = case$fractal)
    expect_identical(got, array(expected, dim), info = k)
  }
})

test_that("fractal_sample is the sum of noise_sample at scaled points", {
  pts <- matrix(c(0.3, -2.25, 7.5, 1e3, NA, 0.5, 1.75, -0.1, 4, 2, 0, 0, 9, 8, 7, 6), 4)
  for (k in seq_len(nrow(cases))) {
    case <- cases[k, ]
    p <- pts[, seq_along(case$dim[[1]]), drop = FALSE]
    space <- noise_space(case$type, ncol(p), seed = 5)
    expected <- direct_sum(function(s) noise_sample(space, p * s),
      case$octaves, case$lacunarity, case$gain, case$fractal)
    got <- fractal_sample(space, p, octaves = case$octaves,
      lacunarity = case$lacunarity, gain = case$gain, fractal = case$fractal)
    expect_identical(got, expected, info = k)
    close(space)
  }
  space <- noise_space(seed = 5)
  expect_identical(fractal_sample(space, pts[, 1], pts[, 2], octaves = 1),
    noise_sample(space, pts[, 1], pts[, 2]))
  close(space)
})
