# Points k = 0, ..., n of the circle of length n * frequency that
# noise_tileable() wraps an axis of size n round: one more than it samples.
circle <- function(n, frequency) {
  radius <- n * frequency / (2 * pi)
  turn <- 2 * (0:n) / n
  list(radius * cospi(turn), radius * sinpi(turn))
}

test_that("a tile's opposite edges join: the row and column after the last are the first", {
  cases <- data.frame(type = c("fast", "smooth", "fast"), nx = c(9, 6, 8), ny = c(7, 6, 5),
    frequency = c(0.3, 0.5, 0.4), octaves = c(1, 3, 2), fractal = c("fbm", "billow", "ridged"))
  for (k in seq_len(nrow(cases))) {
    case <- cases[k, ]
    tile <- noise_tileable(c(case$nx, case$ny), case$frequency, case$type, seed = 12,
      octaves = case$octaves, fractal = case$fractal)
    u <- circle(case$nx, case$frequency)
    v <- circle(case$ny, case$frequency)
    i <- rep(seq_len(case$nx + 1), times = case$ny + 1)
    j <- rep(seq_len(case$ny + 1), each = case$nx + 1)
    space <- noise_space(case$type, 4, seed = 12)
    wider <- matrix(fractal_sample(space, u[[1]][i], u[[2]][i], v[[1]][j], v[[2]][j],
      octaves = case$octaves, fractal = case$fractal), case$nx + 1)
    close(space)
    expect_identical(tile, wider[seq_len(case$nx), seq_len(case$ny)], info = k)
    expect_identical(wider[case$nx + 1, ], wider[1, ], info = k)
    expect_identical(wider[, case$ny + 1], wider[, 1], info = k)
  }
})

test_that("the frame after the last of a loop is the first", {
  cases <- data.frame(type = c("fast", "smooth", "smooth"), frames = c(6, 5, 4),
    radius = c(1, 0.75, 2), octaves = c(1, 1, 3))
  cases$dim <- list(11, c(5, 4), c(4, 6))
  for (k in seq_len(nrow(cases))) {
    case <- cases[k, ]
    dim <- case$dim[[1]]
    frames <- case$frames
    loop <- noise_loop(dim, frames, case$radius, frequency = 0.3, type = case$type, seed = 4,
      octaves = case$octaves, origin = 2)
    expect_identical(dim(loop), as.integer(c(dim, frames)), info = k)
    # The loop's points, with one frame more.
    turn <- 2 * (0:frames) / frames
    frame <- rep(seq_len(frames + 1), each = prod(dim))
    grid <- expand.grid(grid_coordinates(dim, 0.3, 2))
    points <- unname(cbind(as.matrix(grid)[rep(seq_len(nrow(grid)), frames + 1), , drop = FALSE],
      (case$radius * cospi(turn))[frame], (case$radius * sinpi(turn))[frame]))
    space <- noise_space(case$type, length(dim) + 2, seed = 4)
    longer <- fractal_sample(space, points, octaves = case$octaves)
    close(space)
    per_frame <- prod(dim)
    expect_identical(as.vector(loop), longer[seq_len(per_frame * frames)], info = k)
    expect_identical(longer[per_frame * frames + seq_len(per_frame)], longer[seq_len(per_frame)], info = k)
  }
})
