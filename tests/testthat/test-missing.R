# Every function that computes from points, fed NA and NaN in each of its
# coordinates in turn: each output of that point must be exactly R's
# NA_real_ (its bits, payload and all, not just some NaN), and the other
# points as they are without it. The noise-space interface's routines give
# +0.0 there instead.

bits <- function(x) writeBin(as.double(x), raw())

test_that("a missing coordinate gives exactly NA_real_ in every output", {
  s2 <- noise_space("fast", 2, seed = 1)
  s3 <- noise_space("smooth", 3, seed = 2)
  s4 <- noise_space("smooth", 4, seed = 3)
  c3 <- noise_space("smooth", 3, seed = 4, continuous = TRUE)
  on.exit(lapply(list(s2, s3, s4, c3), close))
  fractal <- list(octaves = 3, lacunarity = 2.5, gain = 0.4)
  # Two points, of 2 to 4 coordinates, and on a sphere.
  p4 <- list(x = c(0.3, 1.7), y = c(-2.1, 0.4), z = c(5.5, -0.9), w = c(0.1, 3.3))
  p2 <- p4[1:2]
  p3 <- p4[1:3]
  globe <- list(lon = c(10, -120), lat = c(45, -3), t = c(0.5, 2))
  # Each case: a function of its coordinates (a list), and the points.
  cases <- list(
    noise_sample_2d = list(function(p) noise_sample(s2, p$x, p$y), p2),
    noise_sample_4d = list(function(p) noise_sample(s4, p$x, p$y, p$z, p$w), p4),
    continuous = list(function(p) noise_sample(c3, p$x, p$y, p$z), p3),
    fractal_sample = list(function(p) {
      do.call(fractal_sample, c(list(s3, p$x, p$y, p$z, fractal = "ridged"), fractal))
    }, p3),
    gradient_sample = list(function(p) {
      do.call(gradient_sample, c(list(s4, p$x, p$y, p$z, p$w, fractal = "billow"), fractal))
    }, p4),
    curl_2d = list(function(p) curl_sample(s2, p$x, p$y, octaves = 2), p2),
    curl_3d = list(function(p) curl_sample(s3, p$x, p$y, p$z, octaves = 2), p3),
    warp_sample = list(function(p) warp_sample(s3, p$x, p$y, p$z, octaves = 2), p3),
    sphere_sample = list(function(p) {
      sphere_sample(s4, p$lon, p$lat, radius = 2, t = p$t, octaves = 2)
    }, globe),
    sphere_gradient_3d = list(function(p) sphere_gradient(s3, p$lon, p$lat, radius = 3), globe[-3]),
    sphere_gradient_4d = list(function(p) {
      sphere_gradient(s4, p$lon, p$lat, radius = 2, t = p$t, octaves = 3)
    }, globe),
    gen_nimbrel = list(function(p) {
      gen_nimbrel(p$x, p$y, p$z, p$w, seed = 5, type = "smooth")
    }, p4)
  )
  for (name in names(cases)) {
    f <- cases[[name]][[1]]
    points <- cases[[name]][[2]]
    clean <- as.matrix(f(points))
    expect_true(all(is.finite(clean)), label = name)
    for (coord in names(points)) {
      for (bad in list(NA_real_, NaN)) {
        p <- points
        p[[coord]][1] <- bad
        out <- as.matrix(f(p))
        label <- sprintf("%s with %s = %s", name, coord, format(bad))
        for (k in seq_len(ncol(out))) {
          expect_identical(bits(out[1, k]), bits(NA_real_), label = label)
        }
        expect_identical(bits(out[2, ]), bits(clean[2, ]), label = label)
      }
    }
  }
})

test_that("the noise-space interface gives +0.0 for a missing coordinate", {
  for (dims in 2:4) {
    h <- call_routine("simplex_space_", "S", dims)
    for (coord in seq_len(dims)) {
      for (bad in list(NA_real_, NaN)) {
        p <- rep(list(c(0.3, 1.7)), dims)
        p[[coord]][1] <- bad
        out <- sample_routine(h, p)
        expect_identical(bits(out[1]), bits(0), label = sprintf("%dD, coordinate %d", dims, coord))
      }
    }
    call_routine("simplex_sample_close", h)
  }
})

test_that("noise_stretch() keeps NA and NaN as they are, to the bit", {
  x <- c(NA, NaN, -0.5, 0.25, NA)
  for (from in list(NULL, c(-1, 1), c(0, 0))) {
    y <- noise_stretch(x, from = from)
    expect_identical(bits(y[c(1, 2, 5)]), bits(x[c(1, 2, 5)]))
  }
  expect_identical(bits(noise_stretch(c(NA, NaN))), bits(c(NA, NaN)))
})
