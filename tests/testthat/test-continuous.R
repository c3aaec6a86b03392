# Continuous noise: the smooth variant's 3D and 4D noise summed over every
# lattice point within reach.

test_that("the own smooth 3D walk jumps between neighbouring doubles, the complete one does not", {
  y <- c(-3.2960559285440238, -3.2960559285440234)
  own <- noise_space("smooth", 3, seed = 1)
  complete <- noise_space("smooth", 3, seed = 1, continuous = TRUE)
  jump <- diff(noise_sample(own, -2.2494850587099791, y, 7.7573954313993454))
  expect_gt(abs(jump), 1e-3)
  step <- diff(noise_sample(complete, -2.2494850587099791, y, 7.7573954313993454))
  expect_lt(abs(step), 1e-12)
  close(own)
  close(complete)
})

test_that("continuous noise is the own noise wherever that sums every point within reach", {
  set.seed(3)
  for (dims in 2:4) {
    pts <- as.data.frame(random_points(20000, dims, 100))
    for (type in c("fast", "smooth")) {
      own <- noise_space(type, dims, seed = 8)
      complete <- noise_space(type, dims, seed = 8, continuous = TRUE)
      same <- mean(noise_sample(own, pts) == noise_sample(complete, pts))
      close(own)
      close(complete)
      # Only smooth 3D noise differs anywhere random points find: in about
      # 14% of space. Smooth 4D differs in about 4e-7 of it.
      if (type == "smooth" && dims == 3) {
        expect_gt(same, 0.80)
        expect_lt(same, 0.92)
      } else {
        expect_identical(same, 1, label = paste(type, dims))
      }
    }
  }
})

test_that("derivatives of continuous noise agree with differences everywhere", {
  set.seed(11)
  pts <- as.data.frame(random_points(20000, 3, 50))
  h <- 1e-4
  worst <- function(space) {
    g <- gradient_sample(space, pts, octaves = 4)
    err <- 0
    for (d in 1:3) {
      up <- pts
      down <- pts
      up[[d]] <- up[[d]] + h
      down[[d]] <- down[[d]] - h
      diffs <- (fractal_sample(space, up) - fractal_sample(space, down)) / (2 * h)
      err <- max(err, abs(diffs - g[, d + 1]))
    }
    err
  }
  own <- noise_space("smooth", 3, seed = 2)
  complete <- noise_space("smooth", 3, seed = 2, continuous = TRUE)
  # The own walk's jumps, about 1e-3 within a step of 2e-4, show as
  # differences several units off; the continuous noise's differences are
  # off by their truncation error alone.
  expect_gt(worst(own), 0.5)
  expect_lt(worst(complete), 1e-3)
  close(own)
  close(complete)
})

test_that("continuous smooth 3D noise's curl has no divergence, even where the own one jumps", {
  set.seed(6)
  pts <- as.data.frame(random_points(20000, 3, 50))
  h <- 1e-5
  divergence <- function(space) {
    total <- 0
    for (d in 1:3) {
      up <- pts
      down <- pts
      up[[d]] <- up[[d]] + h
      down[[d]] <- down[[d]] - h
      total <- total + (curl_sample(space, up)[, d] - curl_sample(space, down)[, d]) / (2 * h)
    }
    max(abs(total))
  }
  own <- noise_space("smooth", 3, seed = 4)
  complete <- noise_space("smooth", 3, seed = 4, continuous = TRUE)
  expect_gt(divergence(own), 1)
  expect_lt(divergence(complete), 1e-4)
  close(own)
  close(complete)
})

test_that("every grid function makes the continuous field, and a space keeps the option", {
  space <- noise_space("smooth", 3, seed = 9, continuous = TRUE)
  expect_output(print(space), "continuous")
  expect_true(summary(space)$continuous)
  path <- tempfile(fileext = ".rds")
  saveRDS(space, path)
  copy <- readRDS(path)
  expect_true(copy$continuous)
  size <- c(9, 7, 5)
  at <- expand.grid(grid_coordinates(size, 0.37, origin = 2))
  expected <- fractal_sample(space, at, octaves = 2)
  expect_identical(fractal_sample(copy, at, octaves = 2), expected)
  grids <- list(
    fractal_grid(size, 0.37, "smooth", seed = 9, octaves = 2, origin = 2, continuous = TRUE),
    fractal_grid(size, 0.37, octaves = 2, origin = 2, space = copy),
    gradient_grid(size, 0.37, "smooth", seed = 9, octaves = 2, origin = 2, continuous = TRUE)$value
  )
  for (g in grids) expect_identical(as.vector(g), expected)
  frame <- noise_frame(size, 0.37, "smooth", seed = 9, octaves = 2, origin = 2, continuous = TRUE)
  expect_identical(frame$value, expected)
  expect_identical(gen_nimbrel(at$x, at$y, at$z, seed = 9, type = "smooth", continuous = TRUE),
    noise_sample(space, at))
  close(space)
  close(copy)
  # Smooth 4D, through the seamless functions.
  four <- noise_space("smooth", 4, seed = 9, continuous = TRUE)
  loop <- noise_loop(c(5, 4), 3, seed = 9, type = "smooth", continuous = TRUE)
  expect_identical(loop, noise_loop(c(5, 4), 3, space = four))
  tile <- noise_tileable(c(6, 5), seed = 9, type = "smooth", continuous = TRUE)
  expect_identical(tile, noise_tileable(c(6, 5), space = four))
  close(four)
})
