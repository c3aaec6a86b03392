# Noise on the sphere: the seam and the poles bit for bit, the points the
# formula gives, exact derivatives, isotropy, the grid and its tiles.

sp3 <- noise_space("smooth", 3, seed = 3)
sp4 <- noise_space("fast", 4, seed = 7)

test_that("the date line and the poles give one value, bit for bit", {
  lat <- c(-89.5, -45, -0.25, 0, 12.345, 60, 89.999)
  lon <- c(0, 17.5, -123.4, 90, 180, -90, 359.75, -1000.125)
  for (octaves in c(1, 5)) {
    expect_identical(sphere_sample(sp3, -180, lat, 3, octaves = octaves),
      sphere_sample(sp3, 180, lat, 3, octaves = octaves))
    expect_identical(sphere_sample(sp4, -180, lat, 3, t = 0.7, octaves = octaves),
      sphere_sample(sp4, 540, lat, 3, t = 0.7, octaves = octaves))
    for (pole in c(-90, 90)) {
      at_pole <- sphere_sample(sp3, lon, pole, 3, octaves = octaves)
      expect_identical(at_pole, rep(at_pole[1], length(lon)))
      at_pole <- sphere_sample(sp4, lon, pole, 3, t = -2, octaves = octaves)
      expect_identical(at_pole, rep(at_pole[1], length(lon)))
    }
  }
  # A whole turn more or less is the same angle.
  whole <- c(-170, -33, 0, 45, 91, 179)
  expect_identical(sphere_sample(sp3, whole + 360, whole / 2, 2),
    sphere_sample(sp3, whole, whole / 2, 2))
})

test_that("sphere_sample() is fractal_sample() at the sphere's points", {
  # At right angles the sines and cosines are exact, and so is the point.
  pts <- expand.grid(lon = c(-180, -90, 0, 90, 180, 270, 450), lat = c(-90, 0, 90))
  r <- 2.75
  rad <- pi / 180
  x <- (r * round(cos(pts$lat * rad))) * round(cos(pts$lon * rad))
  y <- (r * round(cos(pts$lat * rad))) * round(sin(pts$lon * rad))
  z <- r * round(sin(pts$lat * rad))
  expect_identical(sphere_sample(sp3, pts$lon, pts$lat, r, octaves = 3, fractal = "ridged"),
    fractal_sample(sp3, x, y, z, octaves = 3, fractal = "ridged"))
  expect_identical(sphere_sample(sp4, pts$lon, pts$lat, r, t = 1.5),
    noise_sample(sp4, x, y, z, 1.5))
  # Elsewhere the platform's sines and cosines may differ in the last bit:
  # the values agree closely, each coordinate the formula's.
  set.seed(1)
  lon <- runif(500, -180, 180)
  lat <- runif(500, -90, 90)
  x <- (r * cos(lat * rad)) * cos(lon * rad)
  y <- (r * cos(lat * rad)) * sin(lon * rad)
  expect_equal(sphere_sample(sp3, lon, lat, r, octaves = 4),
    fractal_sample(sp3, x, y, r * sin(lat * rad), octaves = 4), tolerance = 1e-12)
})

test_that("coordinates recycle, and points that are not finite give NA", {
  expect_identical(sphere_sample(sp3, 10, c(1, 2, 3), 2),
    sphere_sample(sp3, c(10, 10, 10), c(1, 2, 3), 2))
  v <- sphere_sample(sp3, c(NA, NaN, Inf, 5, 5), c(0, 0, 0, -Inf, NA), 2)
  expect_identical(v, rep(NA_real_, 5))
  g <- sphere_gradient(sp4, c(1, 2), c(3, 4), 2, t = c(NA, 1))
  expect_true(all(is.na(g[1, ])) && !anyNA(g[2, ]))
  expect_identical(sphere_sample(sp3, numeric(), numeric(), 2), numeric())
  expect_warning(sphere_sample(sp3, 0, 0, 1e15), class = "nimbrel2_reach_warning")
})

test_that("the derivatives east and north are those of small steps along the sphere", {
  set.seed(2)
  n <- 200
  lon <- runif(n, -180, 180)
  lat <- runif(n, -85, 85)
  r <- 3
  h <- 1e-5 # degrees
  step <- r * h * pi / 180 # noise units along a meridian
  cases <- list(list(space = sp3, t = NULL, octaves = 1), list(space = sp3, t = NULL, octaves = 4),
    list(space = sp4, t = runif(n, -5, 5), octaves = 2))
  for (case in cases) {
    f <- function(dlon, dlat, dt = 0) {
      time <- if (is.null(case$t)) NULL else case$t + dt
      sphere_sample(case$space, lon + dlon, lat + dlat, r, t = time, octaves = case$octaves)
    }
    g <- sphere_gradient(case$space, lon, lat, r, t = case$t, octaves = case$octaves)
    expect_identical(g[, "value"], f(0, 0))
    east <- (f(h, 0) - f(-h, 0)) / (2 * step * cos(lat * pi / 180))
    north <- (f(0, h) - f(0, -h)) / (2 * step)
    expect_equal(g[, "east"], east, tolerance = 1e-5)
    expect_equal(g[, "north"], north, tolerance = 1e-5)
    if (!is.null(case$t)) {
      expect_equal(g[, "dt"], (f(0, 0, 1e-6) - f(0, 0, -1e-6)) / 2e-6, tolerance = 1e-5)
    }
  }
})

test_that("the slope per unit of distance is the same at every latitude", {
  # Points spread evenly over bands of 20 degrees from 80 S to 80 N, on a
  # sphere large enough to hold thousands of features per band.
  set.seed(3)
  bands <- seq(-80, 60, by = 20)
  n <- 3000
  space <- noise_space("fast", 3, seed = 1)
  on.exit(close(space))
  slope <- vapply(bands, function(b) {
    lat <- asin(runif(n, sin(b * pi / 180), sin((b + 20) * pi / 180))) * 180 / pi
    g <- sphere_gradient(space, runif(n, -180, 180), lat, radius = 60)
    mean(sqrt(g[, "east"]^2 + g[, "north"]^2))
  }, 1)
  expect_lt(max(slope) / min(slope), 1.1)
})

test_that("noise_sphere() holds sphere_sample() at its centres, west to east, south to north", {
  dim <- c(24, 10)
  lon <- ((2 * seq_len(dim[1]) - 1) * 180) / dim[1] - 180
  lat <- ((2 * seq_len(dim[2]) - 1) * 90) / dim[2] - 90
  xy <- expand.grid(lon = lon, lat = lat)
  m <- noise_sphere(dim, 1.5, space = sp3, octaves = 3, fractal = "billow")
  expect_identical(dim(m), as.integer(dim))
  expect_identical(as.vector(m), sphere_sample(sp3, xy$lon, xy$lat, 1.5, octaves = 3,
    fractal = "billow"))
  expect_equal(lon[c(1, 24)], c(-172.5, 172.5))
  expect_equal(lat[c(1, 10)], c(-81, 81))
  frames <- noise_sphere(dim, 1.5, space = sp4, t = c(0, 0.5, 2))
  expect_identical(dim(frames), c(24L, 10L, 3L))
  expect_identical(as.vector(frames[, , 3]), sphere_sample(sp4, xy$lon, xy$lat, 1.5, t = 2))
  # The same field from a seed, and tiles that join into it
  whole <- noise_sphere(c(30, 16), 2, "smooth", seed = 4, octaves = 2)
  tiles <- grid_tiles(c(30, 16), c(3, 2))
  parts <- lapply(tiles, noise_sphere, radius = 2, type = "smooth", seed = 4, octaves = 2)
  expect_identical(join_tiles(parts, tiles), whole)
})

test_that("the globe's edges join as its neighbouring columns do", {
  m <- noise_sphere(c(720, 360), 2, "smooth", seed = 1, octaves = 4)
  across_edge <- mean(abs(m[720, ] - m[1, ]))
  neighbours <- mean(abs(m[-1, ] - m[-720, ]))
  expect_lt(abs(across_edge / neighbours - 1), 0.2)
})

test_that("rasters on the sphere hold sphere_sample() at their cells' centres, tiles joining", {
  skip_if_not_installed("terra")
  globe <- terra::rast(ncols = 40, nrows = 20)
  f <- 1 / 3e6
  r <- 6371008.8 * f
  xy <- terra::xyFromCell(globe, seq_len(terra::ncell(globe)))
  flat <- noise_rast(globe, f, "smooth", seed = 3, octaves = 3, sphere = TRUE)
  expect_identical(terra::values(flat, mat = FALSE),
    sphere_sample(sp3, xy[, 1], xy[, 2], r, octaves = 3))
  # Layers in time, on a sphere of another radius, of an open space
  layers <- noise_rast(globe, f, space = sp4, z = c(0, 2e6), sphere = TRUE, radius = 1e6)
  expect_identical(unname(terra::values(layers)), cbind(
    sphere_sample(sp4, xy[, 1], xy[, 2], 1e6 * f, t = 0),
    sphere_sample(sp4, xy[, 1], xy[, 2], 1e6 * f, t = 2e6 * f)))
  # Tiles written apart join through a VRT into the whole
  folder <- tempfile("globe")
  dir.create(folder)
  on.exit(unlink(folder, recursive = TRUE))
  tiles <- rast_tiles(globe, c(3, 2))
  files <- file.path(folder, sprintf("tile-%d.tif", seq_along(tiles)))
  for (k in seq_along(tiles)) {
    noise_rast(tiles[[k]], f, "smooth", seed = 3, octaves = 3, sphere = TRUE, filename = files[k],
      wopt = list(datatype = "FLT8S"))
  }
  joined <- terra::vrt(files, file.path(folder, "globe.vrt"))
  expect_identical(terra::values(joined, mat = FALSE), terra::values(flat, mat = FALSE))
})

test_that("terrain layers on the sphere are the exact slopes per metre east and north", {
  skip_if_not_installed("terra")
  globe <- terra::rast(ncols = 36, nrows = 18)
  f <- 1 / 2e6
  xy <- terra::xyFromCell(globe, seq_len(terra::ncell(globe)))
  layers <- c("height", "dx", "dy", "slope", "aspect")
  made <- noise_rast(globe, f, "smooth", seed = 3, octaves = 3, sphere = TRUE, layers = layers,
    relief = 5000)
  expect_identical(names(made), layers)
  values <- terra::values(made)
  g <- sphere_gradient(sp3, xy[, 1], xy[, 2], 6371008.8 * f, octaves = 3)
  expect_identical(values[, "height"], 5000 * g[, "value"])
  expect_identical(values[, "dx"], 5000 * (g[, "east"] * f))
  expect_identical(values[, "dy"], 5000 * (g[, "north"] * f))
  expect_equal(values[, "slope"], atan(sqrt(values[, "dx"]^2 + values[, "dy"]^2)),
    tolerance = 1e-15)
  aspect <- atan2(-values[, "dx"], -values[, "dy"])
  expect_equal(values[, "aspect"], ifelse(aspect < 0, aspect + 2 * pi, aspect),
    tolerance = 1e-15)
  # The height alone is the plain value's raster, bit for bit.
  expect_identical(terra::values(noise_rast(globe, f, "smooth", seed = 3, octaves = 3,
    sphere = TRUE), mat = FALSE), g[, "value"])
})

test_that("wrong arguments are refused with the function's name", {
  sp2 <- noise_space(seed = 1)
  on.exit(close(sp2))
  expect_snapshot(error = TRUE, {
    sphere_sample(sp2, 0, 0)
    sphere_sample(sp3, 0, 0, t = 1)
    sphere_sample(sp4, 0, 0)
    sphere_sample(sp3, 1:3, 1:2)
    sphere_sample(sp3, 0, 0, radius = -1)
    sphere_gradient(sp3, Sys.Date(), 0)
    noise_sphere(c(10, 10, 10))
    noise_sphere(c(10, 5), t = NA)
    noise_sphere(c(10, 5), radius = 1e10)
    noise_sphere(grid_tiles(c(4, 4, 4), 2)[[1]])
  })
})

close(sp3)
close(sp4)
