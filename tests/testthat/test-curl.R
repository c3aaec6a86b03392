# Curl noise: the rotated gradient in 2D, the curl of three shifted
# potentials in 3D; free of divergence, and the same on grids and points.

# The divergence of curl_sample() at the points, by central differences.
divergence <- function(space, pts, h = 1e-5) {
  total <- 0
  for (d in seq_along(pts)) {
    up <- pts
    down <- pts
    up[[d]] <- pts[[d]] + h
    down[[d]] <- pts[[d]] - h
    total <- total + (curl_sample(space, as.data.frame(up))[, d] -
      curl_sample(space, as.data.frame(down))[, d]) / (2 * h)
  }
  total
}

test_that("the 2D curl is the gradient turned a quarter turn", {
  space <- noise_space("smooth", seed = 4)
  xy <- data.frame(x = c(0.3, 5.2, -7), y = c(1.1, -2, 0.4))
  v <- curl_sample(space, xy, octaves = 2)
  g <- gradient_sample(space, xy, octaves = 2)
  expect_identical(colnames(v), c("x", "y"))
  expect_identical(unname(v), unname(cbind(g[, "dy"], -g[, "dx"])))
  close(space)
})

# The shifts of the three potentials of the 3D curl, as the package
# defines them: row k for potential k.
potential_shifts <- rbind(c(37.1, -91.3, 63.7), c(-83.9, 29.3, -41.1), c(59.3, 71.9, -23.3))

test_that("the 3D curl comes from three decorrelated potentials, to these bits", {
  space <- noise_space("fast", 3, seed = 4)
  p <- data.frame(x = c(0.3, 5.2, -7), y = c(1.1, -2, 0.4), z = c(2, 0, -1))
  v <- curl_sample(space, p)
  expect_identical(unname(v), matrix(c(
    0x1.cfd17db16108bp+1, -0x1.d430612805f3p-2, 0x1.e52bace5a3387p+0,
    -0x1.2cc3a3c841b38p+2, 0x1.13484e2829894p+2, 0x1.a1227f62fa82p-1,
    0x1.c89188155e945p+1, -0x1.4fe3e98b48df2p+1, -0x1.3ba7822b20636p+0), 3))
  potential <- lapply(1:3, function(k) {
    gradient_sample(space, as.data.frame(Map(`+`, p, potential_shifts[k, ])))
  })
  d <- function(k, j) potential[[k]][, j + 1]
  expect_identical(unname(v), unname(cbind(d(3, 2) - d(2, 3), d(1, 3) - d(3, 1),
    d(2, 1) - d(1, 2))))
  # The potentials are as good as independent fields.
  at <- random_points(4000, 3, 200)
  values <- sapply(1:3, function(k) {
    noise_sample(space, as.data.frame(Map(`+`, at, potential_shifts[k, ])))
  })
  expect_lt(max(abs(cor(values)[upper.tri(diag(3))])), 0.1)
  close(space)
  space <- noise_space("smooth", 3, seed = 4, continuous = TRUE)
  expect_identical(unname(curl_sample(space, p, octaves = 2)), matrix(c(
    0x1.06275420d0fb5p+1, -0x1.4cfc998b9fef2p+0, 0x1.571624e14f20ep+1,
    -0x1.1fa3582609dbep+1, -0x1.3a40b7e45a47p-3, -0x1.4110bfe59738dp+0,
    -0x1.e0fa321616c1ep-1, 0x1.1b5b5b4ba4063p+0, -0x1.bfae3a5e5491bp-1), 3))
  close(space)
})

test_that("curl fields have no divergence", {
  set.seed(5)
  for (type in c("fast", "smooth")) {
    for (dims in 2:3) {
      space <- noise_space(type, dims, seed = 9)
      pts <- random_points(100, dims)
      # The curl is of order 1 to 10; differences of step 1e-5 are good to
      # about 1e-6.
      expect_lt(max(abs(divergence(space, pts))), 1e-4, label = paste(type, dims))
      close(space)
      # On a grid, from differences between neighbouring elements.
      h <- 1e-5
      v <- curl_grid(rep(5, dims), h, type, seed = 9, origin = c(1.3, -2.1, 0.7)[seq_len(dims)])
      inner <- function(a, axis, step) {
        at <- rep(list(2:4), dims)
        at[[axis]] <- at[[axis]] + step
        do.call(`[`, c(list(a), at))
      }
      div <- Reduce(`+`, lapply(seq_len(dims), function(d) {
        (inner(v[[d]], d, 1) - inner(v[[d]], d, -1)) / (2 * h)
      }))
      expect_lt(max(abs(div)), 1e-4, label = paste(type, dims, "grid"))
    }
  }
})

test_that("a curl grid is the curl at the grid's points", {
  for (size in list(c(7, 5), c(5, 4, 3))) {
    v <- curl_grid(size, 0.3, "smooth", seed = 2, octaves = 2, fractal = "billow", origin = -2)
    space <- noise_space("smooth", length(size), seed = 2)
    at <- expand.grid(grid_coordinates(size, 0.3, origin = -2))
    expected <- curl_sample(space, at, octaves = 2, fractal = "billow")
    expect_identical(names(v), colnames(expected))
    for (j in seq_along(v)) expect_identical(as.vector(v[[j]]), expected[, j])
    expect_identical(dim(v$x), as.integer(size))
    close(space)
  }
})

test_that("curl needs 2 or 3 dimensions", {
  space <- noise_space(dimensions = 4, seed = 1)
  expect_error(curl_sample(space, 1, 2, 3), "2 or 3 dimensions")
  close(space)
  expect_error(curl_grid(c(2, 2, 2, 2)), "`dim`")
})

test_that("curl is the same for every kernel and thread count, with NA where a point is", {
  set.seed(12)
  space <- noise_space("smooth", 3, seed = 5)
  pts <- as.data.frame(setNames(mixed_points(40000, 3), c("x", "y", "z")))
  curl <- function() suppressWarnings(curl_sample(space, pts, octaves = 2, fractal = "ridged"))
  expected <- with_engine("scalar", 1, curl())
  for (e in seq_len(nrow(engines))) {
    expect_identical(with_engine(engines$kernel[e], engines$threads[e], curl()), expected,
      info = paste(engines$kernel[e], engines$threads[e]))
  }
  missing <- !stats::complete.cases(pts) | !is.finite(rowSums(pts))
  expect_true(all(is.na(expected[missing, ])))
  grid <- function() curl_grid(c(60, 50, 40), 0.05, "fast", seed = 3, octaves = 2)
  expect_identical(with_engine("avx512", 8, grid()), with_engine("scalar", 1, grid()))
  close(space)
})
