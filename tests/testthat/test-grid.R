test_that("grid coordinates step by the frequency from a quarter step off the origin's block", {
  cases <- list(
    # dim, frequency, origin, the coordinates along the first axis
    list(4, 0.5, 0, c(-0.875, -0.375, 0.125, 0.625)),
    list(3, 1, 0, c(-0.75, 0.25, 1.25)),
    list(1, 0.25, 0, 0.0625),
    list(2, 0.5, 10, c(9.625, 10.125)),
    list(3, 2, -7.9, c(-9.5, -7.5, -5.5)),
    list(0, 1, 0, double(0))
  )
  for (case in cases) {
    expect_identical(grid_coordinates(case[[1]], case[[2]], case[[3]])$x, case[[4]],
      info = deparse(case[1:3]))
  }
  # The same step on every axis, whatever the sizes.
  xy <- grid_coordinates(c(1920, 1080), 0.02, c(3, -1))
  expect_equal(range(diff(xy$x)), c(0.02, 0.02))
  expect_equal(range(diff(xy$y)), c(0.02, 0.02))
  expect_equal(c(mean(xy$x), mean(xy$y)), c(3, -1) - 0.005)
})

test_that("noise_grid is noise_sample at the grid coordinates, as a plain matrix or array", {
  for (type in c("fast", "smooth")) {
    for (dim in list(c(6, 4), c(3, 4, 2), c(2, 2, 3, 2))) {
      g <- noise_grid(dim, 0.4, type, seed = 17, origin = 1.5)
      expect_identical(attributes(g), list(dim = as.integer(dim)))
      s <- noise_space(type, length(dim), seed = 17)
      expect_identical(c(g), noise_sample(s, expand.grid(grid_coordinates(dim, 0.4, 1.5))))
      close(s)
    }
  }
})

test_that("blocks and tiles asked for by origin are the same values as one big call", {
  # Whole fields, each cut into blocks of even and odd sizes.
  fields <- list(
    list(dim = c(12, 9), frequency = 0.07, origin = c(0, 0), cuts = list(c(5, 7), c(4, 2, 3))),
    list(dim = c(7, 10), frequency = 0.3, origin = c(3 * 0.3, -2.5 * 0.3),
      cuts = list(c(3, 4), c(6, 4))),
    list(dim = c(6, 5, 4), frequency = 0.11, origin = c(0, 0, 0),
      cuts = list(c(3, 3), c(2, 3), c(1, 3)))
  )
  for (field in fields) {
    for (type in c("fast", "smooth")) {
      whole <- noise_grid(field$dim, field$frequency, type, seed = 5, origin = field$origin)
      fractal <- fractal_grid(field$dim, field$frequency, type, seed = 5, origin = field$origin,
        octaves = 3, fractal = "ridged")
      starts <- lapply(field$cuts, function(sizes) cumsum(c(0, sizes))[seq_along(sizes)])
      blocks <- expand.grid(lapply(field$cuts, seq_along))
      for (b in seq_len(nrow(blocks))) {
        k <- unlist(blocks[b, ])
        size <- mapply(function(s, i) s[i], field$cuts, k)
        start <- mapply(function(s, i) s[i], starts, k)
        # The block's centre lies start + (size - n) / 2 elements from the field's.
        origin <- field$origin + (start + (size - field$dim) / 2) * field$frequency
        index <- Map(function(a, m) a + seq_len(m), start, size)
        part <- noise_grid(size, field$frequency, type, seed = 5, origin = origin)
        expect_identical(part, do.call(`[`, c(list(whole), index, drop = FALSE)),
          info = paste(type, b))
        part <- fractal_grid(size, field$frequency, type, seed = 5, origin = origin,
          octaves = 3, fractal = "ridged")
        expect_identical(part, do.call(`[`, c(list(fractal), index, drop = FALSE)),
          info = paste(type, b))
      }
    }
  }
})

test_that("no grid point is the lattice point 0, so the centre is not special", {
  centre <- c(32, 32)
  at_centre <- 0
  for (seed in 1:20) {
    g <- noise_grid(c(64, 64), seed = seed)
    expect_true(all(g != 0))
    ridged <- fractal_grid(c(64, 64), seed = seed, fractal = "ridged")
    at_centre <- at_centre + all(arrayInd(which.max(ridged), dim(ridged)) %in% (centre + 0:1))
  }
  expect_lte(at_centre, 2)
})

test_that("an empty grid keeps its shape", {
  expect_identical(dim(noise_grid(c(0, 3))), c(0L, 3L))
  expect_identical(dim(fractal_grid(c(2, 0, 4))), c(2L, 0L, 4L))
})
