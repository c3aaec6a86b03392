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
  expect_identical(fractal_sample(space, pts[, 1], pts[, 2], octaves = 1), noise_sample(space, pts[, 1], pts[, 2]))
  close(space)
})

test_that("each grid function takes one draw, or none with a seed, and frees its space", {
  calls <- list(
    function(seed = NULL) fractal_grid(c(4, 4), seed = seed),
    function(seed = NULL) noise_tileable(c(4, 4), seed = seed),
    function(seed = NULL) noise_loop(4, frames = 3, seed = seed)
  )
  for (f in calls) {
    open_before <- open_space_count()
    expect_equal(draws_taken(f()), 1)
    expect_equal(draws_taken(f(seed = 8)), 0)
    expect_identical(f(seed = 8), f(seed = 8))
    expect_identical(open_space_count(), open_before)
  }
})

test_that("the fractal, seamless and raster functions name the argument at fault", {
  space <- noise_space()
  errors <- c(
    "fractal_grid(c(4, 4), octaves = 0)" = "`octaves` must be a single whole number, 1 or more.",
    "fractal_grid(c(4, 4), octaves = 2.5)" = "`octaves` must be a single whole number",
    "fractal_grid(c(4, 4), lacunarity = 0)" = "`lacunarity` must be a single positive finite number.",
    "fractal_grid(c(4, 4), gain = Inf)" = "`gain` must be a single positive finite number.",
    "fractal_grid(c(4, 4), fractal = 'turbulence')" = '`fractal` must be "fbm", "ridged" or "billow".',
    "fractal_grid(c(16, 16), octaves = 1100)" =
      "`octaves` must be at most 961 with `lacunarity` = 2 and `gain` = 0.5",
    "fractal_sample(space, 0.3, 0.2, gain = 10, octaves = 400)" =
      "`octaves` must be at most 289 with `lacunarity` = 2 and `gain` = 10",
    "fractal_sample(space, 0.3, 0.2, lacunarity = 1e-3, octaves = 100)" = "`octaves` must be at most 97",
    "fractal_grid(c(16, 16), 4, octaves = 40)" = "beyond the 1.2e+09 that fast 2D noise can evaluate",
    "noise_grid(c(16, 16), frequency = 1e12)" = "beyond the 1.2e+09 that fast 2D noise can evaluate",
    "noise_grid(c(4, 4, 4), frequency = 1e12, type = 'smooth')" = "that smooth 3D noise can evaluate",
    "noise_loop(c(8, 8), 4, radius = 1e10)" = "beyond the 1.6e+09 that fast 4D noise can evaluate",
    "noise_loop(c(8, 8), 4, origin = 2e9)" = "lower `frequency`, `origin`, `radius` or `octaves`",
    "noise_grid(c(8, 8), 1e-3, origin = 2e9)" = "lower `frequency` or `origin`",
    "noise_loop(8, 4, radius = 2e9, type = 'smooth')" = "beyond the 1.2e+09 that smooth 3D noise",
    "noise_tileable(c(8, 8), 1e10, type = 'smooth')" = "beyond the 2.4e+08 that smooth 4D noise",
    "fractal_grid(4)" = "`dim` must be 2, 3 or 4 whole non-negative numbers.",
    "fractal_grid(c(4, 4), frequency = NA)" = "`frequency` must be a single positive finite number.",
    "fractal_grid(c(4, 4), origin = c(1, 2, 3))" = "`origin` must be 1 or 2 finite numbers.",
    "fractal_grid(c(4, 4), type = 'slow')" = "`type` must be",
    "fractal_grid(c(4, 4), seed = 0.5)" = "`seed` must be NULL or a single whole number.",
    "fractal_sample(space, 1, 2, gain = c(0.5, 0.5))" = "`gain` must be a single positive finite number.",
    "fractal_sample(space, 1)" = "`x` and `y` are both needed",
    "fractal_sample(list(), 1, 2)" = "`space` must be a noise space",
    "noise_tileable(c(4, 4, 4))" = "`dim` must be 2 whole non-negative numbers.",
    "noise_tileable(c(4, 4), octaves = NULL)" = "`octaves` must be",
    "noise_loop(c(4, 4, 4), 3)" = "`dim` must be 1 or 2 whole non-negative numbers.",
    "noise_loop(4, frames = 0)" = "`frames` must be a single whole number, 1 or more.",
    "noise_loop(4, 3, radius = -1)" = "`radius` must be a single non-negative finite number.",
    "noise_loop(c(30000, 30000), 3)" = "`dim` and `frames` ask for more than 2147483647 elements.",
    "noise_raster(1:4)" = "`m` must be a numeric matrix.",
    "noise_raster(matrix('a'))" = "`m` must be a numeric matrix.",
    "noise_raster(diag(2), palette = 1:3)" = "`palette` must be a character vector of colours.",
    "noise_raster(diag(2), range = c(1, 0))" = "`range` must be NULL or two finite numbers, the lowest first.",
    "grid_coordinates(c(2, -1))" = "`dim` must be 1, 2, 3 or 4 whole non-negative numbers."
  )
  for (code in names(errors)) {
    expect_error(eval(parse(text = code)), errors[[code]], fixed = TRUE, info = code)
  }
  close(space)
  expect_error(fractal_sample(space, 1, 2), "`space` is closed.", fixed = TRUE)
})
