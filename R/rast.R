#' Noise over a terra raster, written block by block
#'
#' Makes a terra `SpatRaster` of noise over a template raster: its
#' extent, resolution and coordinate reference system. Each cell holds the
#' noise at its centre's map coordinates times `frequency`, so features
#' are about `1 / frequency` map units across, and rasters over
#' neighbouring or overlapping areas continue each other. With `filename`
#' the raster is computed and written block by block, so its size is
#' bounded by the disk rather than the memory.
#'
#' @section Cell values:
#' The cell whose centre [terra::xyFromCell()] gives as `(x, y)` holds
#' exactly
#' `fractal_sample(space, x * frequency, y * frequency, octaves = octaves,
#' lacunarity = lacunarity, gain = gain, fractal = fractal)` for a space
#' of the field (`noise_sample()` for one octave of `"fbm"`, the default).
#' With `z`, layer `k` holds 3D noise at `(x, y, z[k])` times `frequency`:
#' slices of a volume `z` map units apart, or frames of a time series. The
#' field is a new one of `type`, `seed` and `continuous`, seeded as
#' [noise_space()] describes, or that of an open `space =` (2D, or 3D with
#' `z`).
#'
#' The layers are named after what they hold: `"height"` by default, or
#' `"z=..."` for each slice of `z`.
#'
#' The map units are those of the template's coordinate reference system:
#' metres for most projected systems (UTM, national grids), feet for some,
#' and degrees for longitude and latitude, where features are
#' `1 / frequency` degrees across and so narrower east to west, in
#' kilometres, away from the equator. A template with no coordinate
#' reference system has no units, and is refused: give it one with
#' `terra::crs(x) <- "EPSG:..."`, or `"local"`, terra's plain Cartesian
#' system, for coordinates that are just numbers.
#'
#' @section On the sphere:
#' With `sphere = TRUE`, a template in longitude and latitude (such as
#' `terra::rast()`'s default whole-globe raster, or any in `"EPSG:4326"`)
#' is taken as the sphere it maps: the cell whose centre
#' [terra::xyFromCell()] gives as `(lon, lat)` holds exactly
#' `sphere_sample(space, lon, lat, radius = radius * frequency, octaves =
#' octaves, ...)` for a 3D space of the field (4D with `z`, layer `k` at
#' time `t = z[k] * frequency`). `radius` is the sphere's in metres, by
#' default the Earth's mean radius, 6,371,008.8 m, so `frequency` is per
#' metre and features are about `1 / frequency` metres across at every
#' latitude; the values join across the date line without a seam, and
#' every longitude gives one value at a pole. A projected template is
#' refused: its map coordinates are not angles, so it has no sphere to
#' sample; make the raster in longitude and latitude and
#' [terra::project()] it. Tiles from [rast_tiles()] join exactly as they
#' do on the plane.
#'
#' @section Terrain layers:
#' `layers` asks for a terrain's layers, in the order given, for a
#' projected template (map units of length, such as metres), or on the
#' sphere (where lengths are metres along it, east and north): the surface
#' whose height at a cell is `relief` times the noise there, so `relief`
#' is the height, in map units, of one unit of noise, and the noise's
#' range of about -1 to 1 spans `2 * relief`.
#'
#' * `"height"`: `relief * n`, with `n` the noise of the section above.
#' * `"dx"`, `"dy"`: the height's derivatives per map unit, east (x) and
#'   north (y): `relief * (g * frequency)` for `g` the noise's exact
#'   derivative, as [gradient_sample()] gives it at the cell's centre
#'   times `frequency`.
#' * `"slope"`: the surface's angle from the horizontal, in radians,
#'   `atan(sqrt(dx^2 + dy^2))`.
#' * `"aspect"`: the direction the surface faces, in radians clockwise from
#'   north, `atan2(-dx, -dy)` taken into `[0, 2 * pi)`, and `pi / 2` where
#'   the slope is 0.
#'
#' Slope and aspect are those [terra::terrain()] defines (with `unit =
#' "radians"`), and [terra::shade()] takes them as they are; but each cell
#' is exact, from the derivatives at its centre, with the package's own
#' arctangents (as in [surface_normals()], the same bits on every
#' platform), where `terra::terrain()` differences the heights of the
#' neighbouring cells, and has none to difference at the raster's edges.
#' So tiles from [rast_tiles()] join into exactly the layers of the whole.
#' On the sphere, `"dx"` and `"dy"` are the height's derivatives per metre
#' east and north along it: `relief * (g * frequency)` for `g` the
#' `"east"` and `"north"` columns of [sphere_gradient()] at the cell's
#' centre.
#'
#' @section Writing:
#' With `filename`, the raster is written as terra's own functions write
#' theirs: [terra::writeStart()], one [terra::writeValues()] per block of
#' rows, [terra::writeStop()]. Each block holds at most 2^22 noise
#' evaluations (cells times layers times octaves) and is computed by the
#' package's engine, on [noise_threads()] threads, while the block before
#' it is written: at most two blocks are in memory at once, and the peak
#' memory stays far below 512 MB whatever the raster's size, since GDAL's
#' block cache is also held to 16 MB while writing ([terra::gdalCache()],
#' put back afterwards). A progress bar follows the rows in interactive
#' sessions (see [nimbrel2-progress]), and Ctrl-C stops the call between
#' blocks.
#'
#' A GeoTIFF compresses its blocks as they are written, by terra's default
#' with LZW, which on one thread would take far longer than the noise. So
#' when `wopt` sets no `gdal` options of its own, `noise_rast()` gives
#' GDAL the creation option `NUM_THREADS`, as many threads as
#' [noise_threads()], for a GeoTIFF (a `filename` ending in `.tif` or
#' `.tiff`, or `""`): the same file, written sooner. With `gdal` options of
#' your own, such as `wopt = list(gdal = c("COMPRESS=DEFLATE",
#' "NUM_THREADS=ALL_CPUS"))`, they are used as they are.
#'
#' The file appears under its name only once it is complete: it is
#' written under a temporary name in the same folder (its name with
#' `.partial-` and a random part before the extension) and renamed at the
#' end. An error or an interrupt removes what was written, and leaves an
#' existing file that `overwrite = TRUE` was to replace as it was.
#'
#' `wopt` takes terra's write options, as in [terra::writeRaster()]:
#' `datatype`, `gdal` creation options, `names`, `NAflag` and so on.
#' terra's default datatype, `"FLT4S"`, rounds each value to single
#' precision (about 7 significant digits); `datatype = "FLT8S"` keeps the
#' noise's exact values. Without `filename`, terra decides where the raster
#' goes, as for its own functions: memory when it fits, where it holds the
#' exact values, and otherwise a temporary file.
#'
#' @section Tiles:
#' A cell's value depends only on its centre, so rasters over parts of a
#' template, made apart, hold the template's own values wherever their cell
#' centres are the same doubles as the template's, and join through
#' [terra::vrt()] (or [terra::merge()]) into the raster of the whole. Parts
#' cut with [terra::crop()] or along the extents of [terra::makeTiles()]
#' have edges on the template's cell lines, and their centres are the same
#' doubles when the template's edges and resolution are whole numbers of map
#' units (or halves, quarters and other binary fractions), as in most
#' projected rasters, with cells of 10, 25 or 30 metres and corners on whole
#' metres: every centre is then computed without rounding. Otherwise, as
#' with cells of 1/120 of a degree, a part's centres can differ from the
#' template's in the last bit, and so can its values. Tiles from
#' [rast_tiles()] join exactly whatever the numbers: each takes its cells'
#' centres from the whole template.
#'
#' @param x The template: a terra `SpatRaster`, or anything
#'   [terra::rast()] takes, such as a file name; its values are not used.
#'   Or a tile from [rast_tiles()].
#' @param frequency The noise's frequency per map unit, a positive number:
#'   features are about `1 / frequency` map units across. It has no default,
#'   since map units differ so much: `1 / 2000` gives hills some 2 km
#'   across on a raster in metres.
#' @inheritParams fractal_grid
#' @param octaves,lacunarity,gain,fractal The fractal sum, as
#'   [fractal_sample()] describes; one octave of `"fbm"` (the default) is
#'   the plain noise.
#' @param z `NULL` for one layer of 2D noise, or the third coordinate, in
#'   map units, of each layer of 3D noise: a vector of finite numbers. On
#'   the sphere, the fourth coordinate (time) of 4D noise, in metres.
#' @param space `NULL`, or an open space from [noise_space()] (of 2
#'   dimensions, or 3 with `z`; on the sphere 3, or 4 with `z`) whose field
#'   to use, in place of `type`, `seed` and `continuous`.
#' @param layers The layers to make, for 2D noise over a projected
#'   template or for noise on the sphere: one or more of `"height"` (the
#'   default: the noise times `relief`), `"dx"`, `"dy"`, `"slope"` and
#'   `"aspect"`, in the order wanted (see the section on terrain layers).
#' @param relief The height, in map units, of one unit of noise: a
#'   positive number, 1 by default.
#' @param filename The file to write, whose extension chooses the format
#'   (`".tif"` for a GeoTIFF), or `""` to let terra decide.
#' @param overwrite Whether to replace `filename` if it exists.
#' @param wopt A list of terra's write options, as [terra::writeRaster()]
#'   takes them.
#' @param sphere `FALSE` for noise over the map coordinates as a plane, or
#'   `TRUE` for noise on the sphere, over a template in longitude and
#'   latitude (see the section on the sphere).
#' @param radius With `sphere = TRUE`, the sphere's radius in metres, a
#'   positive number: by default the Earth's mean radius, 6371008.8.
#' @return A `SpatRaster` with the template's geometry and one layer per
#'   element of `layers` (or of `z`), backed by `filename` when it is given.
#' @seealso [rast_tiles()] to make a large raster in tiles, on the workers
#'   of a cluster; [noise_spatraster()] for a grid already in memory.
#' @export
#' @examples
#' if (requireNamespace("terra", quietly = TRUE)) {
#'   # 30 km by 20 km in UTM zone 33N, cells of 100 m
#'   template <- terra::rast(xmin = 500000, xmax = 530000, ymin = 4e6, ymax = 4.02e6,
#'     resolution = 100, crs = "EPSG:32633")
#'   height <- noise_rast(template, 1 / 5000, "smooth", seed = 1, octaves = 6)
#'   terra::plot(height)
#'   # Each cell is the noise at its centre, times the frequency
#'   space <- noise_space("smooth", seed = 1)
#'   xy <- terra::xyFromCell(template, 1:3)
#'   print(fractal_sample(space, xy[, 1] * (1 / 5000), xy[, 2] * (1 / 5000), octaves = 6))
#'   print(height[1:3])
#'   # Its eastern neighbour continues it
#'   east <- terra::rast(xmin = 530000, xmax = 560000, ymin = 4e6, ymax = 4.02e6,
#'     resolution = 100, crs = "EPSG:32633")
#'   both <- terra::merge(height, noise_rast(east, 1 / 5000, space = space, octaves = 6))
#'   terra::plot(both)
#'   close(space)
#'   # Written to a GeoTIFF block by block, keeping the exact values
#'   path <- tempfile(fileext = ".tif")
#'   r <- noise_rast(template, 1 / 5000, "smooth", seed = 1, octaves = 6, filename = path,
#'     wopt = list(datatype = "FLT8S"))
#'   print(identical(terra::values(r, mat = FALSE), terra::values(height, mat = FALSE)))
#'   # Three slices of a 3D field, 1 km apart
#'   slices <- noise_rast(template, 1 / 5000, seed = 1, z = c(0, 1000, 2000))
#'   terra::plot(slices, nc = 3)
#'   # Hills up to some 800 m high, their slopes and a hillshade
#'   terrain <- noise_rast(template, 1 / 5000, "smooth", seed = 1, octaves = 6,
#'     layers = c("height", "slope", "aspect"), relief = 800)
#'   hill <- terra::shade(terrain[["slope"]], terrain[["aspect"]])
#'   terra::plot(hill, col = grey.colors(256, 0, 1), legend = FALSE)
#'   # The whole globe on the sphere: features some 2000 km across
#'   globe <- terra::rast(ncols = 360, nrows = 180)
#'   planet <- noise_rast(globe, 1 / 2e6, "smooth", seed = 1, octaves = 6, sphere = TRUE)
#'   terra::plot(planet)
#' }
noise_rast <- function(x, frequency, type = "fast", seed = NULL, octaves = 1, lacunarity = 2,
                       gain = 0.5, fractal = "fbm", z = NULL, continuous = FALSE, space = NULL,
                       layers = "height", relief = 1, filename = "", overwrite = FALSE,
                       wopt = list(), sphere = FALSE, radius = 6371008.8) {
  rlang::check_required(x)
  call <- environment()
  need_terra(call)
  template <- rast_template(x, call)
  if (missing(frequency)) {
    abort(c("{.arg frequency} is needed: the noise's frequency per map unit.",
      i = "Features are about 1 / frequency map units across."), call)
  }
  frequency <- check_frequency(frequency, call)
  z <- check_slices(z, call)
  sphere <- check_flag(sphere, "sphere", call)
  if (sphere) {
    radius <- check_frequency(radius, call, "radius")
    check_lonlat(template$grid, call)
  }
  layers <- check_terrain_layers(layers, z, template$grid, sphere, call)
  relief <- check_positive(relief, "relief", call)
  field <- grid_field(2L + (!is.null(z)) + sphere, type, seed, continuous, space, call)
  options <- fractal_options(octaves, lacunarity, gain, fractal, call)
  # The centres' coordinates times the frequency, as fractal_sample() is
  # given them: one table per axis, the rows' from the top.  On the
  # sphere, the centres' longitudes and latitudes as they are.
  scale <- if (sphere) 1 else frequency
  tables <- list(terra::xFromCol(template$grid, template$cols) * scale,
    terra::yFromRow(template$grid, template$rows) * scale)
  if (!is.null(z)) tables[[3]] <- z * frequency
  reach <- max(vapply(if (sphere) c(list(radius * frequency), tables[-(1:2)]) else tables,
    function(t) max(abs(t)), 1))
  check_reach(reach * largest_scale(options), field$record$variant, field$record$dimensions,
    if (sphere) "`frequency`, `radius`, `z`, `octaves` or `lacunarity`" else
      "`frequency`, `octaves` or `lacunarity`, or move the template nearer the origin", call)
  target <- rast_target(filename, overwrite, call)
  if (!is.list(wopt)) abort("{.arg wopt} must be a list of terra's write options.", call)

  # The field's seed is drawn now, after every check, and its tables built
  # once for all the blocks.
  field$record <- drawn_record(field)
  if (is.null(field$handle)) {
    held <- new_space(field$record)
    on.exit(close(held))
    field$handle <- space_handle(held)
  }
  out <- terra::rast(template$out, nlyrs = max(length(z), length(layers)))
  names(out) <- if (is.null(z)) layers else paste0("z=", z)
  layout <- list(tables = tables, axis_of = seq_along(tables))
  octave_count <- if (is.null(options)) 1L else options$octaves
  rows <- block_rows(length(tables[[1]]) * terra::nlyr(out), octave_count)
  params <- list(frequency = frequency, relief = relief, layers = layers)
  # Each block is computed while the one before it is written.
  write_blocks(out, target, wopt, rows, function(first, n) {
    block <- tables[[2]][first - 1 + seq_len(n)]
    if (sphere) {
      return(sphere_rows(field, options, tables[[1]], block, tables[3][[1]], radius * frequency,
        params))
    }
    layout$tables[[2]] <- block
    grid_values_started(field, layout, options, "terrain", params)
  }, call)
}

# The values of a block of a raster on the sphere, layer after layer, each
# row after row from the top: the terrain layers `params` asks for of the
# field (with the fractal options) at the longitudes `lon` of the columns
# and the latitudes `lat` of the rows, at times `t` (NULL for 3D), on a
# sphere of `radius` in noise space, with slopes per metre.
sphere_rows <- function(field, options, lon, lat, t, radius, params) {
  sphere <- list(lon = lon, lat = lat, t = t, radius = radius, scale = params$frequency,
    grid = TRUE)
  values <- sample_sphere(field$handle, with_options(field$record, options), sphere, "terrain",
    params, progress_config())
  dim(values) <- NULL
  values
}

# Refuses a template that is not in longitude and latitude.
check_lonlat <- function(grid, call) {
  if (!isTRUE(terra::is.lonlat(grid, warn = FALSE))) {
    abort(c(paste("{.arg x} is not in longitude and latitude, so {.code sphere = TRUE} has no",
      "sphere to sample: its map coordinates are not angles."),
      i = paste("Make the raster over a template in longitude and latitude",
        "(such as {.val EPSG:4326}), then {.fn terra::project} it.")), call)
  }
}

#' Cut a raster template into tiles for separate processes
#'
#' Cuts the template of [noise_rast()] into a block of tiles, each a small
#' list that can be sent to another process or machine as it is. There,
#' `noise_rast(tile, ...)` makes the tile's part of the raster, with the
#' same field arguments as the whole, and writes it to a file of its own;
#' [terra::vrt()] joins the files into the raster that one call over the
#' template makes, to the last bit.
#'
#' Each tile's cells take their centres from the whole template, so tiles
#' join exactly whatever its extent and resolution (see the section on
#' tiles in [noise_rast()]). The rows and the columns are shared out as
#' evenly as possible: `k` tiles along an axis of `n` cells have
#' `floor(n / k)` or `ceiling(n / k)` cells each.
#'
#' The recipe for the workers of a cluster, with mirai's daemons (or
#' `future.apply::future_lapply()` under a multisession `future::plan()`,
#' or [parallel::parLapply()]): each worker writes its tile to a GeoTIFF
#' and returns the file's name.
#'
#' ```r
#' tiles <- rast_tiles(template, c(4, 4))
#' files <- file.path(folder, sprintf("tile-%02d.tif", seq_along(tiles)))
#' mirai::daemons(4)
#' mirai::mirai_map(seq_along(tiles), function(k) {
#'   nimbrel2::noise_rast(tiles[[k]], 1 / 2000, "smooth", seed = 1, octaves = 6,
#'     filename = files[k])
#'   files[k]
#' }, tiles = tiles, files = files)[]
#' mirai::daemons(0)
#' whole <- terra::vrt(files, file.path(folder, "whole.vrt"))
#' ```
#'
#' The same goes for workers on other machines or under a job scheduler,
#' through those packages' own back-ends, with a folder they all reach.
#' `vignette("nimbrel2")` shows the recipe run.
#'
#' @param x The template, as [noise_rast()] takes it.
#' @param tiles The number of tiles across (along x) and down (along y):
#'   two whole numbers, or one for both, 1 or more and at most the number of
#'   columns and rows.
#' @return A list with one element per tile, running across each row of
#'   tiles first, from the top left. Each is a `"nimbrel_rast_tile"`, a list
#'   of `template`, the whole template's extent, size and coordinate
#'   reference system (as WKT); `rows` and `cols`, the first and last row
#'   and column of the tile in the template, counted from the top left; and
#'   `index`, the tile's number.
#' @seealso [grid_tiles()] for tiles of the package's own grids.
#' @export
#' @examples
#' if (requireNamespace("terra", quietly = TRUE)) {
#'   template <- terra::rast(xmin = 0, xmax = 3, ymin = 50, ymax = 52, resolution = 1 / 120,
#'     crs = "EPSG:4326")
#'   tiles <- rast_tiles(template, c(3, 2))
#'   print(tiles[[2]])
#'   folder <- tempfile("tiles")
#'   dir.create(folder)
#'   files <- file.path(folder, sprintf("tile-%d.tif", seq_along(tiles)))
#'   for (k in seq_along(tiles)) {
#'     noise_rast(tiles[[k]], 2, "smooth", seed = 1, octaves = 4, filename = files[k],
#'       wopt = list(datatype = "FLT8S"))
#'   }
#'   whole <- terra::vrt(files, file.path(folder, "whole.vrt"))
#'   one <- noise_rast(template, 2, "smooth", seed = 1, octaves = 4)
#'   identical(terra::values(whole, mat = FALSE), terra::values(one, mat = FALSE))
#' }
rast_tiles <- function(x, tiles) {
  rlang::check_required(x)
  rlang::check_required(tiles)
  call <- environment()
  need_terra(call)
  if (inherits(x, "nimbrel_rast_tile")) {
    abort("{.arg x} must be the whole template, not one of its tiles.", call)
  }
  grid <- rast_template(x, call)$out
  size <- dim(grid)[2:1]
  if (!(is_whole(tiles) && length(tiles) %in% 1:2)) {
    abort("{.arg tiles} must be 1 or 2 whole numbers: the tiles across and down.", call)
  }
  tiles <- rep_len(tiles, 2)
  if (any(tiles < 1 | tiles > size)) {
    abort(c("{.arg tiles} must be 1 or more, and at most the template's columns and rows.",
      i = "The template has {size[1]} column{?s} and {size[2]} row{?s}."), call)
  }
  whole <- list(extent = as.vector(terra::ext(grid)), nrows = size[2], ncols = size[1],
    crs = terra::crs(grid))
  cuts <- Map(function(n, k) round(seq(0, n, length.out = k + 1)), size, tiles)
  index <- expand.grid(col = seq_len(tiles[1]), row = seq_len(tiles[2]))
  lapply(seq_len(nrow(index)), function(k) {
    span <- function(cut, i) as.integer(c(cut[i] + 1, cut[i + 1]))
    structure(list(template = whole, rows = span(cuts[[2]], index$row[k]),
      cols = span(cuts[[1]], index$col[k]), index = k), class = "nimbrel_rast_tile")
  })
}

#' @export
print.nimbrel_rast_tile <- function(x, ...) {
  cat(sprintf("<nimbrel_rast_tile %d: rows %d to %d, columns %d to %d of %d x %d cells>\n",
    x$index, x$rows[1], x$rows[2], x$cols[1], x$cols[2], x$template$nrows,
    x$template$ncols))
  invisible(x)
}

need_terra <- function(call) {
  if (!requireNamespace("terra", quietly = TRUE)) {
    abort('This needs the terra package: install.packages("terra").', call)
  }
}

# The template a raster is made over: `grid`, the raster whose cell
# centres give the values; `rows` and `cols`, the rows and columns of it
# to make; and `out`, the raster they fill, with no values. They are the
# same raster but for a tile of rast_tiles(), which takes its centres from
# the whole template.
rast_template <- function(x, call) {
  if (inherits(x, "nimbrel_rast_tile")) {
    check_rast_tile(x, call)
    whole <- x$template
    grid <- terra::rast(extent = terra::ext(whole$extent), nrows = whole$nrows,
      ncols = whole$ncols, crs = whole$crs)
    out <- terra::rast(tile_extent(grid, x$rows, x$cols), nrows = diff(x$rows) + 1L,
      ncols = diff(x$cols) + 1L, crs = whole$crs)
    return(list(grid = grid, rows = x$rows[1]:x$rows[2], cols = x$cols[1]:x$cols[2], out = out))
  }
  # GDAL's warnings repeat terra's errors.
  grid <- if (inherits(x, "SpatRaster")) x else tryCatch(suppressWarnings(terra::rast(x)),
    error = function(e) {
      abort(c("{.arg x} must be a terra SpatRaster, or something {.fn terra::rast} takes.",
        x = "terra says: {conditionMessage(e)}"), call)
    })
  if (is.na(terra::linearUnits(grid))) {
    abort(c("{.arg x} has no coordinate reference system, so its map units are unknown.",
      i = paste("Give it one with {.code terra::crs(x) <- \"EPSG:...\"},",
        "or {.val local} for plain Cartesian coordinates.")), call)
  }
  grid <- terra::rast(grid, nlyrs = 1L)
  list(grid = grid, rows = seq_len(terra::nrow(grid)), cols = seq_len(terra::ncol(grid)),
    out = grid)
}

# What is wrong with an object of class "nimbrel_rast_tile", or NULL for a
# tile as rast_tiles() makes it.
rast_tile_damage <- function(tile) {
  if (!is.list(tile)) return("it is not a list")
  whole <- tile$template
  single_whole <- function(x) is_whole(x) && length(x) == 1L && x >= 1
  span <- function(x, n) is_whole(x) && length(x) == 2L && x[1] >= 1 && x[1] <= x[2] && x[2] <= n
  e <- whole$extent
  intact <- c(
    template = is.list(whole) && single_whole(whole$nrows) && single_whole(whole$ncols) &&
      is.character(whole$crs) && length(whole$crs) == 1L && !is.na(whole$crs) &&
      is.numeric(e) && length(e) == 4L && all(is.finite(e)) && e[1] < e[2] && e[3] < e[4],
    rows = span(tile$rows, whole$nrows),
    cols = span(tile$cols, whole$ncols),
    index = single_whole(tile$index)
  )
  # Whether rows and columns fit is known only with a sound template.
  if (!intact[["template"]]) return("its `template` is not what `rast_tiles()` made")
  if (all(intact)) return(NULL)
  sprintf("its `%s` is not what `rast_tiles()` made", names(intact)[!intact][1])
}

check_rast_tile <- function(tile, call) {
  damage <- rast_tile_damage(tile)
  if (!is.null(damage)) {
    abort(c("{.arg x} is a damaged raster tile: {damage}.",
      i = "Cut the template again with {.fn rast_tiles}."), call)
  }
}

# The extent of a block of a raster's cells, on its cell lines; its outer
# edges are the raster's own.
tile_extent <- function(grid, rows, cols) {
  e <- as.vector(terra::ext(grid))
  res <- terra::res(grid)
  terra::ext(
    if (cols[1] == 1L) e[1] else e[1] + (cols[1] - 1) * res[1],
    if (cols[2] == terra::ncol(grid)) e[2] else e[1] + cols[2] * res[1],
    if (rows[2] == terra::nrow(grid)) e[3] else e[4] - rows[2] * res[2],
    if (rows[1] == 1L) e[4] else e[4] - (rows[1] - 1) * res[2])
}

check_slices <- function(z, call) {
  if (is.null(z)) return(NULL)
  if (!(is.numeric(z) && !is.object(z) && length(z) >= 1L && all(is.finite(z)))) {
    abort("{.arg z} must be NULL or a vector of finite numbers, one per layer.", call)
  }
  as.double(z)
}

terrain_layers <- c("height", "dx", "dy", "slope", "aspect")

check_terrain_layers <- function(layers, z, grid, sphere, call) {
  if (!(is.character(layers) && length(layers) >= 1L && !anyNA(layers) &&
    all(layers %in% terrain_layers) && !anyDuplicated(layers))) {
    abort(c("{.arg layers} must name one or more layers, each once.",
      i = "The layers are {.or {.val {terrain_layers}}}."), call)
  }
  if (!is.null(z) && !identical(layers, "height")) {
    abort(c("{.arg layers} other than {.val height} are for one surface, without {.arg z}.",
      i = "Give {.code z = NULL} for the terrain's layers."), call)
  }
  # Slopes need heights and distances in one unit: metres on the sphere.
  if (!identical(layers, "height") && !sphere && terra::is.lonlat(grid)) {
    abort(c("{.arg layers} other than {.val height} need a projected template, or the sphere.",
      i = "{.arg x} is in degrees of longitude and latitude, which are no lengths.",
      i = "Project it first, with {.fn terra::project}, or give {.code sphere = TRUE}."), call)
  }
  layers
}
