test_that("a raster covers the extent asked for, with the grid's values at its cell centres", {
  skip_if_not_installed("terra")
  cases <- list(
    # grid, extent, crs
    list(noise_grid(c(7, 4), 0.2, seed = 3), c(500000, 507000, 4e6, 4e6 + 2000), "EPSG:32633"),
    list(fractal_grid(c(5, 6, 3), 0.3, "smooth", seed = 3), c(-10, 10, 40, 52), "EPSG:4326"),
    list(noise_loop(c(3, 2), 4, seed = 3), terra::ext(0, 1, 0, 1), ""),
    list(matrix(c(1, 2), 1, 2), c(0, 1, 0, 2), "")
  )
  for (case in cases) {
    grid <- case[[1]]
    size <- dim(grid)
    layers <- if (length(size) == 3) size[3] else 1
    r <- noise_spatraster(grid, case[[2]], case[[3]])
    info <- paste(size, collapse = " x ")
    expect_equal(dim(r), c(size[2], size[1], layers), info = info)
    expect_identical(as.vector(terra::ext(r)), as.vector(terra::ext(case[[2]])), info = info)
    crs <- terra::crs(r, describe = TRUE)$code
    expect_identical(if (is.na(crs)) "" else paste0("EPSG:", crs), case[[3]], info = info)
    # Point [i, j] of the grid lies at the centre of the cell i - 1/2 cells
    # east and j - 1/2 cells north of the south-west corner.
    e <- as.vector(terra::ext(r))
    at <- expand.grid(i = seq_len(size[1]), j = seq_len(size[2]))
    centres <- cbind(e[1] + (at$i - 0.5) * (e[2] - e[1]) / size[1],
      e[3] + (at$j - 0.5) * (e[4] - e[3]) / size[2])
    values <- as.matrix(terra::extract(r, centres))
    expect_identical(unname(values), matrix(grid, ncol = layers), info = info)
  }
})

test_that("written as FLT8S a raster keeps every value; FLT4S rounds to single precision", {
  skip_if_not_installed("terra")
  m <- fractal_grid(c(20, 10), 0.05, seed = 4, octaves = 5)
  r <- noise_spatraster(m, c(0, 200, 0, 100), "EPSG:32633")
  path <- tempfile(fileext = ".tif")
  on.exit(unlink(path))
  terra::writeRaster(r, path, datatype = "FLT8S")
  expect_identical(terra::values(terra::rast(path)), terra::values(r))
  terra::writeRaster(r, path, datatype = "FLT4S", overwrite = TRUE)
  single <- terra::values(terra::rast(path))
  expect_false(identical(single, terra::values(r)))
  expect_lt(max(abs(single - terra::values(r))), 2^-24)
})

test_that("noise_spatraster names the argument it refuses", {
  skip_if_not_installed("terra")
  m <- diag(2)
  cases <- list(
    list("grid", list(1:4, matrix("a"), array(0, c(2, 2, 2, 2)), matrix(0, 0, 2), NULL)),
    list("extent", list(c(0, 1, 0), c(1, 0, 0, 1), c(0, 1, 0, NA), "0 1 0 1", NULL)),
    list("crs", list(NA_character_, 4326, c("a", "b")))
  )
  for (case in cases) {
    for (value in case[[2]]) {
      args <- list(grid = m, extent = c(0, 1, 0, 1), crs = "")
      args[case[[1]]] <- list(value)
      expect_error(do.call(noise_spatraster, args), paste0("`", case[[1]], "`"), fixed = TRUE,
        info = paste(case[[1]], "=", deparse(value)))
    }
  }
})

test_that("noise_spatraster needs little memory beyond terra's copy of the values", {
  skip_on_cran()
  skip_if_not_installed("terra")
  skip_if_not_installed("callr")
  skip_if_not(file.exists("/proc/self/status"))
  skip_if(grepl("libasan", Sys.getenv("LD_PRELOAD"), fixed = TRUE), "AddressSanitizer")
  # The rise of the peak over the grid's size: terra holds one copy, and a
  # single layer's grows by reallocation, which holds two at the last step.
  rise <- callr::r(function() {
    peak <- function() {
      status <- readLines("/proc/self/status")
      as.numeric(sub("[^0-9]*([0-9]+).*", "\\1", grep("^VmHWM", status, value = TRUE))) * 1024
    }
    library(nimbrel2)
    invisible(noise_spatraster(diag(2), c(0, 1, 0, 1)))
    vapply(c(1, 3), function(layers) {
      grid <- noise_grid(c(3000, 2000, layers), 0.01, seed = 1)
      if (layers == 1) grid <- grid[, , 1]
      invisible(gc())
      # The peak so far is forgotten.
      writeLines("5", "/proc/self/clear_refs")
      before <- peak()
      r <- noise_spatraster(grid, c(0, 3000, 0, 2000), "EPSG:32633")
      (peak() - before) / as.numeric(object.size(grid))
    }, 1)
  })
  expect_lt(rise[1], 2.2)
  expect_lt(rise[2], 1.3)
})
