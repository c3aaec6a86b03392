# Points k = 0, ..., n - 1 of the circle of length n * frequency that
# noise_tileable() wraps an axis of size n round, from the package's own
# sine and cosine.
circle <- function(n, frequency) unname(call_routine("circle", n, n * frequency / (2 * pi)))

test_that("the circle's points are its cosines and sines, exact at the quarter turns", {
  for (n in c(1, 2, 3, 4, 7, 12, 100, 1000, 4096)) {
    ring <- call_routine("circle", n, 1)
    # R's cospi() and sinpi() round the turn and their own result, so they
    # are a few units in the last place from the true values.
    turn <- 2 * (seq_len(n) - 1) / n
    expect_lt(max(abs(ring$x - cospi(turn)), abs(ring$y - sinpi(turn))), 8 * .Machine$double.eps)
    # Each point is the radius times the unit circle's, rounded once.
    expect_identical(call_routine("circle", n, 2.7), list(x = 2.7 * ring$x, y = 2.7 * ring$y))
  }
  # 0, 1/4, 1/2 and 3/4 of a turn, the zeros +0.
  ring <- call_routine("circle", 12, 1)
  quarters <- c(1, 4, 7, 10)
  expect_identical(ring$x[quarters], c(1, 0, -1, 0))
  expect_identical(ring$y[quarters], c(0, 1, 0, -1))
  expect_identical(1 / c(ring$x[c(4, 10)], ring$y[c(1, 7)]), rep(Inf, 4))
  expect_identical(call_routine("circle", 0, 1), list(x = double(0), y = double(0)))
  expect_error(call_routine("circle", -1, 1), "n must be a whole number, 0 or more", fixed = TRUE)
})

# The mean size of the steps between neighbours along the first dimension
# of `a`, and of the step from its last slice back to its first: where
# copies join, or the loop starts again.
steps <- function(a) {
  n <- dim(a)[1]
  a <- matrix(a, n)
  list(inner = mean(abs(a[-1, ] - a[-n, ])), seam = mean(abs(a[1, ] - a[n, ])))
}
expect_seamless <- function(a, info) {
  s <- steps(a)
  expect_gt(s$seam, s$inner / 2, label = paste("seam step", info))
  expect_lt(s$seam, s$inner * 2, label = paste("seam step", info))
}

test_that("a tile is the fractal sum on its torus, and its edges join like neighbours", {
  cases <- data.frame(type = c("fast", "smooth", "fast"), nx = c(64, 48, 40), ny = c(48, 48, 64),
    frequency = c(0.05, 0.06, 0.05), octaves = c(1, 3, 2), fractal = c("fbm", "billow", "ridged"))
  for (k in seq_len(nrow(cases))) {
    case <- cases[k, ]
    tile <- noise_tileable(c(case$nx, case$ny), case$frequency, case$type, seed = 12,
      octaves = case$octaves, fractal = case$fractal)
    u <- circle(case$nx, case$frequency)
    v <- circle(case$ny, case$frequency)
    i <- rep(seq_len(case$nx), times = case$ny)
    j <- rep(seq_len(case$ny), each = case$nx)
    space <- noise_space(case$type, 4, seed = 12)
    expected <- fractal_sample(space, u[[1]][i], u[[2]][i], v[[1]][j], v[[2]][j],
      octaves = case$octaves, fractal = case$fractal)
    close(space)
    expect_identical(tile, matrix(expected, case$nx), info = k)
    expect_seamless(tile, info = k)
    expect_seamless(t(tile), info = k)
  }
  # An ordinary grid of the same size and step does not join.
  plain <- noise_grid(c(64, 48), 0.05, seed = 12)
  expect_gt(steps(plain)$seam, 3 * steps(plain)$inner)
})

test_that("loop frames are the fractal sum at their points, and the last leads into the first", {
  cases <- data.frame(type = c("fast", "smooth", "smooth"), frames = c(48, 40, 60),
    radius = c(1, 0.75, 2), octaves = c(1, 1, 3))
  cases$dim <- list(11, c(5, 4), c(4, 6))
  for (k in seq_len(nrow(cases))) {
    case <- cases[k, ]
    dim <- case$dim[[1]]
    frames <- case$frames
    loop <- noise_loop(dim, frames, case$radius, frequency = 0.3, type = case$type, seed = 4,
      octaves = case$octaves, origin = 2)
    expect_identical(dim(loop), as.integer(c(dim, frames)), info = k)
    ring <- call_routine("circle", frames, case$radius)
    frame <- rep(seq_len(frames), each = prod(dim))
    grid <- as.matrix(expand.grid(grid_coordinates(dim, 0.3, 2)))
    points <- unname(cbind(grid[rep(seq_len(nrow(grid)), frames), , drop = FALSE],
      ring$x[frame], ring$y[frame]))
    space <- noise_space(case$type, length(dim) + 2, seed = 4)
    expected <- fractal_sample(space, points, octaves = case$octaves)
    close(space)
    expect_identical(c(loop), expected, info = k)
    # Frames along the first dimension, each frame's values along the rest.
    expect_seamless(aperm(loop, c(length(dim) + 1, seq_along(dim))), info = k)
  }
})
