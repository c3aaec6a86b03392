# Templates in map units: UTM zone 33N with cells of 30 by 20 m; longitude
# and latitude with cells of 1/120 by 1/80 of a degree, whose centres are
# rounded; and terra's plain Cartesian system, round the origin.
templates <- function() {
  list(
    utm = terra::rast(xmin = 500000, xmax = 501200, ymin = 4e6, ymax = 4e6 + 900,
      resolution = c(30, 20), crs = "EPSG:32633"),
    lonlat = terra::rast(xmin = -3.5, xmax = -3.2, ymin = 51.2, ymax = 51.6,
      resolution = c(1 / 120, 1 / 80), crs = "EPSG:4326"),
    local = terra::rast(xmin = -7.5, xmax = 4, ymin = -3, ymax = 2.2, ncols = 23, nrows = 13,
      crs = "local")
  )
}

# What noise_rast() should give over `template`: fractal_sample() at its
# cells' centres times the frequency, one column per layer.
expected_cells <- function(template, frequency, space, z = NULL, octaves = 1, ...) {
  xy <- terra::xyFromCell(template, seq_len(terra::ncell(template)))
  if (is.null(z)) {
    return(matrix(fractal_sample(space, xy[, 1] * frequency, xy[, 2] * frequency,
      octaves = octaves, ...)))
  }
  vapply(z, function(at) {
    fractal_sample(space, xy[, 1] * frequency, xy[, 2] * frequency, at * frequency,
      octaves = octaves, ...)
  }, numeric(nrow(xy)))
}

test_that("each cell holds the noise at its centre's map coordinates times the frequency", {
  skip_if_not_installed("terra")
  cases <- list(
    # template, frequency, field, fractal options, z
    list("utm", 1 / 300, list(type = "smooth", seed = 1), list(), NULL),
    list("utm", 1 / 700, list(type = "fast", seed = -4), list(octaves = 5, fractal = "ridged"),
      c(0, 250, -1e3)),
    list("lonlat", 7, list(type = "smooth", seed = 2, continuous = TRUE),
      list(octaves = 3, lacunarity = 2.3, gain = 0.6), c(0.5, 1)),
    list("lonlat", 40, list(type = "fast", seed = 3), list(fractal = "billow"), NULL),
    list("local", 0.37, list(type = "smooth", seed = 4), list(octaves = 4), NULL)
  )
  folder <- tempfile("rast")
  dir.create(folder)
  on.exit(unlink(folder, recursive = TRUE))
  for (case in cases) {
    template <- templates()[[case[[1]]]]
    field <- case[[3]]
    info <- paste(case[[1]], field$type, deparse(case[[4]]), deparse(case[[5]]))
    space <- noise_space(field$type, if (is.null(case[[5]])) 2 else 3, field$seed,
      isTRUE(field$continuous))
    expected <- do.call(expected_cells, c(list(template, case[[2]], space, case[[5]]), case[[4]]))
    args <- c(list(template, case[[2]]), case[[4]], list(z = case[[5]]))
    made <- do.call(noise_rast, c(args, field))
    expect_identical(dim(made), c(dim(template)[1:2], ncol(expected)), info = info)
    expect_identical(unname(terra::values(made)), expected, info = info)
    # The same from the space; and written to a file of doubles.
    path <- file.path(folder, paste0(case[[1]], ".tif"))
    written <- do.call(noise_rast, c(args, list(space = space, filename = path,
      overwrite = TRUE, wopt = list(datatype = "FLT8S"))))
    expect_identical(terra::sources(written), normalizePath(path), info = info)
    expect_identical(unname(terra::values(written)), expected, info = info)
    close(space)
  }
})

test_that("blocks of rows join exactly, in memory and in a file", {
  skip_if_not_installed("terra")
  # So many octaves that every block holds a single row.
  template <- terra::rast(xmin = 0, xmax = 4000, ymin = 0, ymax = 1000, ncols = 40, nrows = 4,
    crs = "EPSG:32633")
  space <- noise_space("smooth", 3, seed = 5)
  on.exit(close(space))
  args <- list(template, 1 / 900, space = space, octaves = 20000, lacunarity = 1.0001, gain = 1,
    z = c(0, 90, 180))
  expected <- expected_cells(template, 1 / 900, space, z = c(0, 90, 180), octaves = 20000,
    lacunarity = 1.0001, gain = 1)
  expect_identical(unname(terra::values(do.call(noise_rast, args))), expected)
  path <- tempfile(fileext = ".tif")
  on.exit(unlink(path), add = TRUE)
  written <- do.call(noise_rast, c(args, list(filename = path, wopt = list(datatype = "FLT8S"))))
  expect_identical(unname(terra::values(written)), expected)
  expect_identical(names(written), c("z=0", "z=90", "z=180"))
})

test_that("rasters over parts of a template continue each other and join into the whole", {
  skip_if_not_installed("terra")
  folder <- tempfile("parts")
  dir.create(folder)
  on.exit(unlink(folder, recursive = TRUE))
  make <- function(x, ...) noise_rast(x, 1 / 400, "smooth", seed = 9, octaves = 4, ...)
  # Crops on the cell lines of a template in whole metres hold the very
  # centres of the template's cells.
  utm <- templates()$utm
  whole <- make(utm)
  cuts <- list(c(500000, 500600, 4e6 + 500, 4e6 + 900), c(500600, 501200, 4e6 + 500, 4e6 + 900),
    c(500000, 501200, 4e6, 4e6 + 500))
  files <- character()
  for (k in seq_along(cuts)) {
    part <- terra::crop(utm, terra::ext(cuts[[k]]))
    files[k] <- file.path(folder, sprintf("crop-%d.tif", k))
    made <- make(part, filename = files[k], wopt = list(datatype = "FLT8S"))
    expect_identical(terra::values(made, mat = FALSE),
      terra::values(terra::crop(whole, made), mat = FALSE))
  }
  joined <- terra::vrt(files, file.path(folder, "crops.vrt"))
  expect_identical(terra::values(joined, mat = FALSE), terra::values(whole, mat = FALSE))
  # Tiles of rast_tiles() join exactly even where a crop's centres are
  # rounded differently from the template's.
  lonlat <- templates()$lonlat
  tiles <- rast_tiles(lonlat, c(3, 2))
  expect_length(tiles, 6)
  expect_identical(vapply(tiles, function(t) diff(t$rows) + 1L, 1L), rep(c(16L, 16L), each = 3))
  expect_identical(vapply(tiles, function(t) diff(t$cols) + 1L, 1L), rep(c(12L, 12L, 12L), 2))
  files <- file.path(folder, sprintf("tile-%d.tif", seq_along(tiles)))
  for (k in rev(seq_along(tiles))) {
    make(tiles[[k]], filename = files[k], wopt = list(datatype = "FLT8S"))
  }
  joined <- terra::vrt(files, file.path(folder, "tiles.vrt"))
  expect_identical(as.vector(terra::ext(joined)), as.vector(terra::ext(lonlat)))
  expect_identical(terra::values(joined, mat = FALSE), terra::values(make(lonlat), mat = FALSE))
  expect_output(print(tiles[[5]]),
    "<nimbrel_rast_tile 5: rows 17 to 32, columns 13 to 24 of 32 x 36 cells>", fixed = TRUE)
})

# What a worker does with a tile: writes it to a GeoTIFF of doubles in
# `folder`, with nimbrel2 from the library `lib`, and gives its name.
write_tile <- function(tile, folder, lib) {
  .libPaths(c(lib, .libPaths()))
  path <- file.path(folder, sprintf("tile-%d.tif", tile$index))
  nimbrel2::noise_rast(tile, 3, "smooth", seed = 11, octaves = 5, filename = path,
    wopt = list(datatype = "FLT8S"))
  path
}

# Writes the tiles of a template with `engine`, a function that maps
# write_tile() over the tiles on a cluster's workers, and compares the
# VRT that joins them with the raster one process makes.
expect_workers_join <- function(engine) {
  lib <- dirname(find.package("nimbrel2"))
  skip_if_not(file.exists(file.path(lib, "nimbrel2", "Meta", "package.rds")),
    "nimbrel2 is not loaded from an installed library")
  template <- templates()$lonlat
  folder <- tempfile("workers")
  dir.create(folder)
  on.exit(unlink(folder, recursive = TRUE))
  files <- unlist(engine(rast_tiles(template, c(2, 2)), folder, lib))
  expect_length(files, 4)
  joined <- terra::vrt(files, file.path(folder, "whole.vrt"))
  whole <- noise_rast(template, 3, "smooth", seed = 11, octaves = 5)
  expect_identical(terra::values(joined, mat = FALSE), terra::values(whole, mat = FALSE))
}

test_that("the terrain's layers are the exact height, derivatives, slope and aspect", {
  skip_if_not_installed("terra")
  relief <- 4
  # Cell centres at k + 0.25, as the points of surface_normals()'s grid
  # with `origin` at the middle: the same coordinates, the same slopes
  # with zscale = 1 / relief (every factor a power of 2).
  template <- terra::rast(xmin = -0.25, xmax = 23.75, ymin = -0.25, ymax = 15.75, resolution = 1,
    crs = "local")
  made <- noise_rast(template, 1 / 16, "smooth", seed = 3, octaves = 3, relief = relief,
    layers = c("aspect", "height", "dx", "dy", "slope"))
  expect_identical(names(made), c("aspect", "height", "dx", "dy", "slope"))
  s <- surface_normals(c(24, 16), 1 / 16, "smooth", seed = 3, octaves = 3,
    origin = c(23, 15) / 32, zscale = 1 / relief)
  # Raster cells run along each row from the top; the grid's y upwards.
  as_cells <- function(m) as.vector(m[, rev(seq_len(ncol(m)))])
  values <- terra::values(made)
  expect_identical(values[, "slope"], as_cells(s$slope))
  expect_identical(values[, "aspect"], as_cells(s$aspect))
  expect_identical(values[, "height"], relief * as_cells(s$heightmap))
  # The height and derivatives per map unit, over any projected template.
  for (template in list(template, templates()$utm)) {
    frequency <- 1 / 300
    made <- noise_rast(template, frequency, "fast", seed = 6, octaves = 2, relief = 800,
      layers = c("height", "dx", "dy"))
    space <- noise_space("fast", seed = 6)
    xy <- terra::xyFromCell(template, seq_len(terra::ncell(template)))
    g <- gradient_sample(space, xy[, 1] * frequency, xy[, 2] * frequency, octaves = 2)
    close(space)
    expected <- cbind(height = 800 * g[, "value"], dx = 800 * (g[, "dx"] * frequency),
      dy = 800 * (g[, "dy"] * frequency))
    expect_identical(terra::values(made), expected)
  }
  # terra::shade() takes the angles as they are.
  angles <- noise_rast(templates()$utm, 1 / 300, seed = 6, relief = 800,
    layers = c("slope", "aspect"))
  shaded <- terra::shade(angles[["slope"]], angles[["aspect"]])
  expect_true(all(is.finite(terra::values(shaded))))
})

test_that("tiles of every layer join exactly, and compressed files hold the same values", {
  skip_if_not_installed("terra")
  folder <- tempfile("layers")
  dir.create(folder)
  on.exit(unlink(folder, recursive = TRUE))
  template <- templates()$utm
  layers <- c("height", "dx", "dy", "slope", "aspect")
  make <- function(x, ...) {
    noise_rast(x, 1 / 500, "smooth", seed = 2, octaves = 4, relief = 300, layers = layers, ...)
  }
  tiles <- rast_tiles(template, c(3, 2))
  files <- file.path(folder, sprintf("tile-%d.tif", seq_along(tiles)))
  for (k in seq_along(tiles)) make(tiles[[k]], filename = files[k], wopt = list(datatype = "FLT8S"))
  joined <- terra::vrt(files, file.path(folder, "tiles.vrt"))
  whole <- terra::values(make(template))
  expect_identical(unname(terra::values(joined)), unname(whole))
  # Compressed by GDAL's threads, or as the user asks, or not at all: the
  # same values, and the same file as with one thread.
  paths <- file.path(folder, c("threads.tif", "lzw.tif", "none.tif"))
  gdal <- list(NULL, "COMPRESS=LZW", "COMPRESS=NONE")
  for (k in 1:3) make(template, filename = paths[k], wopt = list(gdal = gdal[[k]]))
  read <- lapply(paths, function(p) terra::values(terra::rast(p)))
  expect_identical(read[[1]], read[[3]])
  expect_identical(unname(read[[1]]), unname(matrix(as.numeric(readBin(writeBin(as.vector(whole),
    raw(), size = 4), "double", n = length(whole), size = 4)), ncol = 5)))
  bytes <- function(path) readBin(path, "raw", file.size(path))
  expect_identical(bytes(paths[1]), bytes(paths[2]))
  expect_true(any(grepl("COMPRESSION=LZW", terra::describe(paths[1]), fixed = TRUE)))
})

test_that("tiles written by mirai daemons join through a VRT into one process's raster", {
  skip_on_cran()
  skip_if_not_installed("terra")
  skip_if_not_installed("mirai")
  expect_workers_join(function(tiles, folder, lib) {
    mirai::daemons(2)
    on.exit(mirai::daemons(0))
    mirai::mirai_map(tiles, write_tile, .args = list(folder = folder, lib = lib))[]
  })
})

test_that("tiles written by future's multisession workers join through a VRT into one raster", {
  skip_on_cran()
  skip_if_not_installed("terra")
  skip_if_not_installed("future.apply")
  expect_workers_join(function(tiles, folder, lib) {
    old_plan <- future::plan(future::multisession, workers = 2)
    on.exit(future::plan(old_plan))
    # Loading terra draws from the workers' random streams.
    future.apply::future_lapply(tiles, write_tile, folder = folder, lib = lib, future.seed = TRUE)
  })
})

test_that("a raster larger than its blocks is written with a bounded peak of memory", {
  skip_on_cran()
  skip_if_not_installed("terra")
  skip_if_not_installed("callr")
  skip_if_not(file.exists("/proc/self/status"))
  skip_if(grepl("libasan", Sys.getenv("LD_PRELOAD"), fixed = TRUE), "AddressSanitizer")
  path <- tempfile(fileext = ".tif")
  on.exit(unlink(path))
  # 7500 x 6000 cells, 344 MB as doubles, written as single precision.
  rise <- callr::r(function(path) {
    high_water <- function() {
      status <- readLines("/proc/self/status")
      as.numeric(sub("[^0-9]*([0-9]+).*", "\\1", grep("^VmHWM", status, value = TRUE))) * 1024
    }
    library(nimbrel2)
    template <- terra::rast(xmin = 300000, xmax = 375000, ymin = 5e6, ymax = 5.06e6,
      resolution = 10, crs = "EPSG:32631")
    small <- terra::rast(xmin = 0, xmax = 2, ymin = 0, ymax = 2, resolution = 1, crs = "local")
    invisible(noise_rast(small, 0.1, filename = tempfile(fileext = ".tif")))
    before <- high_water()
    noise_rast(template, 1 / 3000, seed = 12, octaves = 3, filename = path)
    high_water() - before
  }, list(path))
  expect_lt(rise, 160 * 2^20)
  r <- terra::rast(path)
  expect_equal(dim(r), c(6000, 7500, 1))
  expect_identical(terra::datatype(r), "FLT4S")
  # A window across block boundaries reads back as the noise at its cells,
  # rounded to single precision.
  rows <- 2001:2300
  cols <- 7001:7500
  window <- terra::values(r, row = rows[1], nrows = length(rows), col = cols[1],
    ncols = length(cols), mat = FALSE)
  space <- noise_space(seed = 12)
  on.exit(close(space), add = TRUE)
  xy <- expand.grid(x = terra::xFromCol(r, cols), y = terra::yFromRow(r, rows))
  noise <- fractal_sample(space, xy$x * (1 / 3000), xy$y * (1 / 3000), octaves = 3)
  single <- readBin(writeBin(noise, raw(), size = 4), "double", n = length(noise), size = 4)
  expect_identical(window, single)
})

test_that("noise_rast refuses bad templates and arguments with clear errors", {
  skip_if_not_installed("terra")
  template <- templates()$utm
  existing <- tempfile(fileext = ".tif")
  writeLines("not a raster", existing)
  on.exit(unlink(existing))
  nowhere <- file.path(existing, "x.tif")
  space <- noise_space(dimensions = 3)
  on.exit(close(space), add = TRUE)
  errors <- list(
    list(list(1:3, 0.1), "`x` must be a terra SpatRaster, or something `terra::rast()` takes."),
    list(list(tempfile(fileext = ".tif"), 0.1), "`x` must be a terra SpatRaster"),
    list(list(terra::rast(ncols = 3, nrows = 3, crs = ""), 0.1),
      "`x` has no coordinate reference system, so its map units are unknown."),
    list(list(template), "`frequency` is needed: the noise's frequency per map unit."),
    list(list(template, -1), "`frequency` must be a single positive finite number."),
    list(list(template, 0.01, z = c(0, NA)), "`z` must be NULL or a vector of finite numbers"),
    list(list(template, 0.01, z = numeric()), "`z` must be NULL or a vector of finite numbers"),
    list(list(template, 0.01, layers = c("height", "slant")), "`layers` must name one or more"),
    list(list(template, 0.01, layers = c("dx", "dx")), "`layers` must name one or more"),
    list(list(template, 0.01, layers = "slope", z = 1), "are for one surface, without `z`."),
    list(list(templates()$lonlat, 0.01, layers = "slope"),
      "need a projected template, or the sphere."),
    list(list(template, 0.01, relief = 0), "`relief` must be a single positive finite number."),
    list(list(template, 1, octaves = 40), "beyond the 1.2e+09 that fast 2D noise can evaluate"),
    list(list(template, 0.01, space = space),
      "`space` has 3 dimensions, but this grid needs 2."),
    list(list(template, 0.01, sphere = TRUE),
      "`x` is not in longitude and latitude, so `sphere = TRUE` has no sphere"),
    list(list(templates()$local, 0.01, sphere = TRUE), "not in longitude and latitude"),
    list(list(templates()$lonlat, 0.01, sphere = NA), "`sphere` must be TRUE or FALSE."),
    list(list(templates()$lonlat, 0.01, sphere = TRUE, radius = 0),
      "`radius` must be a single positive finite number."),
    list(list(templates()$lonlat, 1000, sphere = TRUE),
      "beyond the 1.2e+09 that fast 3D noise can evaluate"),
    list(list(template, 0.01, filename = existing), "exists."),
    list(list(template, 0.01, filename = nowhere), "Cannot write"),
    list(list(template, 0.01, filename = dirname(existing), overwrite = TRUE),
      "`filename` is a folder"),
    list(list(template, 0.01, filename = NA_character_), "`filename` must be one string"),
    list(list(template, 0.01, overwrite = NA), "`overwrite` must be TRUE or FALSE."),
    list(list(template, 0.01, wopt = "FLT8S"), "`wopt` must be a list of terra's write options."),
    list(list(template, 0.01, filename = tempfile(fileext = ".tif"), wopt = list(typo = 1)),
      "unknown option(s): typo")
  )
  for (e in errors) {
    expect_error(do.call(noise_rast, e[[1]]), e[[2]], fixed = TRUE, info = e[[2]])
  }
  expect_identical(readLines(existing), "not a raster")
  expect_error(rast_tiles(template, c(41, 1)),
    "`tiles` must be 1 or more, and at most the template's columns and rows.", fixed = TRUE)
  expect_error(rast_tiles(template, 1:3), "`tiles` must be 1 or 2 whole numbers", fixed = TRUE)
  expect_error(rast_tiles(rast_tiles(template, 2)[[1]], 2),
    "`x` must be the whole template, not one of its tiles.", fixed = TRUE)
})

test_that("an error or an interrupt while writing leaves no file, nor any part of one", {
  skip_if_not_installed("terra")
  folder <- tempfile("abandoned")
  dir.create(folder)
  on.exit(unlink(folder, recursive = TRUE))
  template <- terra::rast(xmin = 0, xmax = 1000, ymin = 0, ymax = 1000, ncols = 2000, nrows = 40,
    crs = "EPSG:32633")
  # An existing file to be replaced stays as it was.
  old <- file.path(folder, "old.tif")
  noise_rast(template, 0.01, seed = 1, filename = old)
  bytes <- function(path) readBin(path, "raw", file.size(path))
  before <- bytes(old)
  # The third block of rows fails.
  blocks <- new.env()
  blocks$n <- 0
  suppressMessages(trace("grid_values_started", where = asNamespace("nimbrel2"), print = FALSE,
    tracer = bquote(if (assign("n", .(blocks)$n + 1, .(blocks)) == 3) stop("the disk is full"))))
  on.exit(suppressMessages(untrace("grid_values_started", where = asNamespace("nimbrel2"))),
    add = TRUE)
  for (name in c("new.tif", "old.tif")) {
    blocks$n <- 0
    expect_error(noise_rast(template, 0.01, seed = 1, octaves = 200, lacunarity = 1.01,
      filename = file.path(folder, name), overwrite = TRUE), "the disk is full", fixed = TRUE)
    expect_gt(blocks$n, 2)
  }
  expect_identical(list.files(folder, all.files = TRUE, no.. = TRUE), "old.tif")
  expect_identical(bytes(old), before)

  skip_on_cran()
  skip_on_os("windows")
  skip_if_not_installed("callr")
  session <- callr::r_session$new()
  on.exit(session$close(), add = TRUE)
  session$run(function() {
    library(nimbrel2)
    noise_threads(1)
  })
  path <- file.path(folder, "interrupted.tif")
  session$call(function(path) {
    # Many seconds of blocks.
    template <- terra::rast(xmin = 0, xmax = 1000, ymin = 0, ymax = 1000, ncols = 2000,
      nrows = 400, crs = "EPSG:32633")
    noise_rast(template, 0.01, seed = 1, octaves = 2000, lacunarity = 1.001, gain = 1,
      filename = path)
  }, list(path))
  # Interrupted once the file is being written.
  waited <- 0
  while (length(list.files(folder, "partial")) == 0 && session$poll_process(50) == "timeout" &&
    waited < 400) {
    waited <- waited + 1
  }
  expect_identical(session$poll_process(0), "timeout")
  expect_length(list.files(folder, "partial"), 1)
  session$interrupt()
  expect_identical(session$poll_process(5000), "ready")
  # Whether the engine or terra's writeValues() sees it first, it is an
  # interrupt.
  expect_s3_class(session$read()$error$parent, "interrupt")
  expect_identical(list.files(folder, all.files = TRUE, no.. = TRUE), "old.tif")
  expect_identical(session$run(function() open_space_count()), 0L)
})

test_that("an interrupt terra sees while writing stays an interrupt, and leaves no file", {
  skip_if_not_installed("terra")
  folder <- tempfile("interrupted")
  dir.create(folder)
  on.exit(unlink(folder, recursive = TRUE))
  template <- terra::rast(xmin = 0, xmax = 1000, ymin = 0, ymax = 1000, ncols = 2000, nrows = 40,
    crs = "EPSG:32633")
  # terra's writeValues() turns an interrupt into this error; here the
  # second block meets it.
  blocks <- new.env()
  blocks$n <- 0
  suppressMessages(trace("writeValues", where = asNamespace("terra"), print = FALSE,
    tracer = bquote(if (assign("n", .(blocks)$n + 1, .(blocks)) == 2) {
      stop("[writeValues] interrupted")
    })))
  on.exit(suppressMessages(untrace("writeValues", where = asNamespace("terra"))), add = TRUE)
  caught <- tryCatch(noise_rast(template, 0.01, seed = 1, octaves = 200, lacunarity = 1.01,
    filename = file.path(folder, "x.tif")), interrupt = function(cnd) cnd)
  expect_s3_class(caught, "interrupt")
  expect_identical(blocks$n, 2)
  expect_length(list.files(folder, all.files = TRUE, no.. = TRUE), 0)
})
