test_that("tiles made in separate processes join into the field made in one call", {
  dim <- c(60, 44)
  frequency <- 0.05
  whole <- noise_grid(dim, frequency, type = "smooth", seed = 21)
  rows <- split(seq_len(dim[1]), rep(1:2, each = 30))
  cols <- split(seq_len(dim[2]), rep(1:3, c(15, 15, 14)))
  jobs <- expand.grid(i = seq_along(rows), j = seq_along(cols))
  make_tile <- function(k) {
    r <- rows[[jobs$i[k]]]
    c <- cols[[jobs$j[k]]]
    size <- c(length(r), length(c))
    # The tile's centre, in elements from the field's centre.
    offset <- c(r[1], c[1]) - 1 + (size - dim) / 2
    noise_grid(size, frequency, type = "smooth", seed = 21, origin = offset * frequency)
  }
  tiles <- if (.Platform$OS.type == "unix") {
    parallel::mclapply(seq_len(nrow(jobs)), make_tile, mc.cores = 2)
  } else {
    lapply(seq_len(nrow(jobs)), make_tile)
  }
  field <- matrix(NA_real_, dim[1], dim[2])
  for (k in seq_len(nrow(jobs))) field[rows[[jobs$i[k]]], cols[[jobs$j[k]]]] <- tiles[[k]]
  expect_identical(field, whole)
})

test_that("grid_tiles cuts a grid evenly, and join_tiles joins them into the one call's grid", {
  cases <- list(
    # dim, tiles, frequency, origin
    list(c(13, 7), c(3, 2), 0.11, 0),
    list(c(10, 9), 4, 0.3, c(0.1234, -7.77)),
    list(c(6, 5, 4), c(2, 1, 3), 0.21, c(5e3 + 1 / 3, 0, -2)),
    list(c(3, 4, 2, 3), c(3, 2, 1, 2), 0.45, 1.01),
    list(c(5, 0), c(2, 1), 0.5, 0)
  )
  for (case in cases) {
    dim <- case[[1]]
    info <- deparse(case)
    tiles <- grid_tiles(dim, case[[2]], case[[3]], case[[4]])
    expect_length(tiles, prod(rep_len(case[[2]], length(dim))))
    # Along each axis the sizes differ by at most one and cover the axis.
    for (a in seq_along(dim)) {
      sizes <- vapply(tiles, function(t) t$dim[a], integer(1))
      starts <- vapply(tiles, function(t) t$start[a], integer(1))
      expect_lte(diff(range(sizes)), 1)
      expect_identical(sort(unique(starts + sizes)) - 1L,
        unique(cumsum(sizes[!duplicated(starts)])))
    }
    for (octaves in c(1, 3)) {
      parts <- lapply(tiles, fractal_grid, type = "smooth", seed = 6, octaves = octaves)
      whole <- fractal_grid(dim, case[[3]], "smooth", seed = 6, octaves = octaves,
        origin = case[[4]])
      expect_identical(join_tiles(parts, tiles), whole, info = info)
    }
  }
})

test_that("join_tiles refuses parts that do not fit their tiles", {
  tiles <- grid_tiles(c(4, 4), 2, 0.1)
  parts <- lapply(tiles, noise_grid, seed = 1)
  errors <- list(
    list(parts[-1], "`parts` must be a list of 4 parts, one per tile."),
    list(replace(parts, 2, list(structure(noise_grid(c(2, 3), 0.1, seed = 1), tile = tiles[[2]]))),
      "`parts[[2]]` must be a numeric array of dim c(2, 2)."),
    list(replace(parts, 3, list(structure(as.vector(parts[[3]]), tile = tiles[[3]]))),
      "`parts[[3]]` must be a numeric array"),
    list(replace(parts, 4, list(structure(matrix("a", 2, 2), tile = tiles[[4]]))),
      "`parts[[4]]` must be a numeric array")
  )
  for (e in errors) expect_error(join_tiles(e[[1]], tiles), e[[2]], fixed = TRUE)
  expect_error(join_tiles(parts, list(1, 2, 3, 4)),
    "`tiles` must be a list of tiles from `grid_tiles()`.", fixed = TRUE)
})

test_that("parts made from their tiles join in any order, and wrong ones are refused", {
  tiles <- grid_tiles(c(7, 6), c(2, 3), 0.13, origin = c(0.4, -2))
  whole <- gradient_grid(c(7, 6), 0.13, seed = 3, origin = c(0.4, -2))
  parts <- lapply(tiles, gradient_grid, seed = 3)
  for (name in names(whole)) {
    part <- lapply(parts, `[[`, name)
    expect_identical(join_tiles(rev(part), tiles), whole[[name]])
    expect_identical(join_tiles(part[c(2, 5, 1, 6, 4, 3)], tiles), whole[[name]])
  }
  values <- lapply(parts, `[[`, "value")
  expect_identical(attr(values[[4]], "tile"), tiles[[4]])
  other <- grid_tiles(c(9, 6), c(3, 3), 0.13)
  errors <- list(
    list(replace(values, 2, values[1]), "More than one part is marked for tile 1"),
    list(replace(values, 2, list(noise_grid(other[[2]], seed = 3))),
      paste("`parts[[2]]` was made for a tile of another grid: 9 x 6 elements at frequency 0.13,",
        "origin (0, 0)."))
  )
  for (e in errors) expect_error(join_tiles(e[[1]], tiles), e[[2]], fixed = TRUE)
  # A tile brings its frequency and origin; others given with it are refused.
  expect_error(noise_grid(tiles[[1]], 0.2), "The tile was cut from a grid of `frequency` 0.13.",
    fixed = TRUE)
  expect_error(noise_grid(tiles[[1]], origin = 0), "Give either a tile as `dim` or `origin`",
    fixed = TRUE)
  expect_identical(noise_grid(tiles[[1]], 0.13, seed = 1),
    structure(noise_grid(tiles[[1]]$dim, seed = 1, 0.13, origin = tiles[[1]]$origin),
      tile = tiles[[1]]))
})

test_that("every grid function that takes a tile marks its parts, which join into one result", {
  dim <- c(9, 7)
  tiles <- grid_tiles(dim, c(3, 2), 0.17, origin = c(-1.3, 2))
  args <- list(type = "smooth", seed = 4)
  # Function, extra arguments, the elements of a list result that join.
  cases <- list(
    list(noise_grid, list(), NULL),
    list(fractal_grid, list(octaves = 3), NULL),
    list(gradient_grid, list(), c("value", "dx", "dy")),
    list(curl_grid, list(), c("x", "y")),
    list(warp_grid, list(amount = 0.5), NULL),
    list(noise_loop, list(frames = 3, radius = 0.4), NULL),
    list(surface_normals, list(octaves = 2), c("heightmap", "slope", "aspect")),
    list(noise_frame, list(octaves = 2), NULL)
  )
  for (case in cases) {
    f <- case[[1]]
    parts <- lapply(tiles, function(t) do.call(f, c(list(t), args, case[[2]])))
    whole <- do.call(f, c(list(dim, 0.17, origin = c(-1.3, 2)), args, case[[2]]))
    joined <- if (is.null(case[[3]])) list(join_tiles(rev(parts), tiles)) else
      lapply(case[[3]], function(name) join_tiles(rev(lapply(parts, `[[`, name)), tiles))
    expected <- if (is.null(case[[3]])) list(whole) else unname(whole[case[[3]]])
    expect_identical(joined, expected, info = deparse(case[[2]]))
  }
  # A data frame's parts also bind into its rows, in the tiles' order.
  frames <- lapply(tiles, noise_frame, seed = 2)
  rows <- do.call(rbind, frames)
  rows <- rows[order(rows$y, rows$x), ]
  rownames(rows) <- NULL
  attr(rows, "tile") <- NULL
  expect_identical(rows, noise_frame(dim, 0.17, seed = 2, origin = c(-1.3, 2)))
})

test_that("join_tiles refuses parts it cannot place and parts of another tiling", {
  tiles <- grid_tiles(c(100, 100), 2, frequency = 0.03)
  # Parts made by dim and origin carry no mark: in reverse order they
  # would join into a scrambled grid.
  unmarked <- lapply(tiles, function(t) noise_grid(t$dim, origin = t$origin, seed = 1))
  expect_error(join_tiles(rev(unmarked), tiles),
    "`parts[[1]]` has no tile mark, so its place in the grid is unknown.", fixed = TRUE)
  expect_error(join_tiles(unmarked, tiles), "lapply(tiles, noise_grid, seed = 1)", fixed = TRUE)
  # Parts of the same places in a grid of another frequency or origin.
  for (other in list(grid_tiles(c(100, 100), 2, frequency = 0.05),
    grid_tiles(c(100, 100), 2, frequency = 0.03, origin = 1))) {
    expect_error(join_tiles(lapply(other, noise_grid, seed = 1), tiles),
      "`parts[[1]]` was made for a tile of another grid", fixed = TRUE)
  }
  # Tiles that are not the whole of one tiling, and damaged tiles.
  parts <- lapply(tiles, noise_grid, seed = 1)
  mixed <- replace(tiles, 2, grid_tiles(c(100, 100), 2, frequency = 0.05)[2])
  for (wrong in list(tiles[-4], mixed, c(tiles, tiles[1]))) {
    expect_error(join_tiles(parts[seq_along(wrong)], wrong),
      "`tiles` must be all the tiles of one grid", fixed = TRUE)
  }
  damaged <- list(list(start = 0L), list(grid = NULL), list(frequency = "0.03"),
    list(dim = c(50L, NA)))
  for (change in damaged) {
    tile <- utils::modifyList(tiles[[4]], change)
    field <- names(change)
    expect_error(noise_grid(tile, seed = 1),
      sprintf("`dim` is a damaged tile: its `%s` is not what `grid_tiles()` made.", field),
      fixed = TRUE, info = field)
    expect_error(join_tiles(parts, replace(tiles, 4, list(tile))), "`tiles[[4]]` is a damaged tile",
      fixed = TRUE, info = field)
  }
})

test_that("join_tiles says which part matches no tile, and why, for every tampered mark", {
  tiles <- grid_tiles(c(10, 10), 2, frequency = 0.03)
  parts <- lapply(tiles, noise_grid, seed = 1)
  # The parts with the mark of parts[[2]] changed, and that of parts[[3]] too
  # when `both`.
  tamper <- function(change, both = FALSE) {
    for (k in if (both) 2:3 else 2) attr(parts[[k]], "tile")[names(change)] <- change
    parts
  }
  tampered <- alist(
    tamper(list(start = c(-5L, 1L))),
    tamper(list(start = NA)),
    tamper(list(start = 1e9)),
    tamper(list(start = NULL)),
    tamper(list(start = "6, 1")),
    tamper(list(start = c(3L, 1L)), both = TRUE),
    tamper(list(start = c(6L, 6L))),
    tamper(list(dim = c(5, 4.5))),
    tamper(list(dim = c(5L, 6L))),
    tamper(list(origin = c(0, 0))),
    tamper(list(frequency = 0.05)),
    tamper(list(grid = NULL)),
    tamper(list(grid = list(dim = c(10L, 11L), frequency = 0.03, origin = c(0, 0)))),
    replace(parts, 2, list(structure(parts[[2]], tile = structure(1, class = "nimbrel_tile")))))
  for (code in tampered) rlang::inject(expect_snapshot(join_tiles(!!code, tiles), error = TRUE))
})

# The library nimbrel2 is installed in, for worker processes to find it.
installed_lib <- function() {
  lib <- dirname(find.package("nimbrel2"))
  skip_if_not(file.exists(file.path(lib, "nimbrel2", "Meta", "package.rds")),
    "nimbrel2 is not loaded from an installed library")
  lib
}

# One field, its tiles, and what a worker does with a tile.
tile_job <- list(dim = c(90, 70), tiles = c(3, 2), frequency = 0.04, origin = c(1.7, -0.3))
make_tile <- function(tile, lib) {
  .libPaths(c(lib, .libPaths()))
  nimbrel2::fractal_grid(tile, type = "smooth", seed = 42, octaves = 5)
}
whole_field <- function() {
  fractal_grid(tile_job$dim, 0.04, "smooth", seed = 42, octaves = 5, origin = tile_job$origin)
}

test_that("tiles made on a PSOCK cluster join into the field one call makes", {
  skip_on_cran()
  lib <- installed_lib()
  tiles <- grid_tiles(tile_job$dim, tile_job$tiles, tile_job$frequency, tile_job$origin)
  cl <- parallel::makePSOCKcluster(2)
  on.exit(parallel::stopCluster(cl))
  parts <- parallel::parLapply(cl, tiles, make_tile, lib = lib)
  expect_identical(join_tiles(rev(parts), tiles), whole_field())
})

test_that("tiles made by future.apply's multisession workers join into the field one call makes", {
  skip_on_cran()
  skip_if_not_installed("future.apply")
  lib <- installed_lib()
  tiles <- grid_tiles(tile_job$dim, tile_job$tiles, tile_job$frequency, tile_job$origin)
  old_plan <- future::plan(future::multisession, workers = 2)
  on.exit(future::plan(old_plan))
  parts <- future.apply::future_lapply(tiles, make_tile, lib = lib)
  expect_identical(join_tiles(parts, tiles), whole_field())
})

test_that("tiles made by mirai daemons join into the field one call makes", {
  skip_on_cran()
  skip_if_not_installed("mirai")
  lib <- installed_lib()
  tiles <- grid_tiles(tile_job$dim, tile_job$tiles, tile_job$frequency, tile_job$origin)
  mirai::daemons(2)
  on.exit(mirai::daemons(0))
  parts <- mirai::mirai_map(tiles, make_tile, .args = list(lib = lib))[]
  expect_identical(join_tiles(parts, tiles), whole_field())
})
