#' Cut a grid into tiles, and join them again
#'
#' `grid_tiles()` cuts the grid that [noise_grid()] or [fractal_grid()]
#' would make into a block of tiles, each with the size and the `origin`
#' to ask for it on its own. Made anywhere, in another R process or on
#' another machine, from the same seed and arguments, the tiles hold the
#' grid's own values, and `join_tiles()` puts them together into exactly
#' the array one call makes, to the last bit.
#'
#' Along each axis the elements are shared out as evenly as possible: an
#' axis of `n` elements cut into `k` tiles gets tiles of `floor(n / k)` or
#' `ceiling(n / k)` elements. Each tile's origin is chosen on the grid's
#' lattice (see [noise_grid()]), so tiles join exactly whatever the grid's
#' `origin`.
#'
#' A tile can be given to any grid function in place of `dim`, as in
#' `lapply(tiles, fractal_grid, seed = 1)`: the function takes the tile's
#' sizes, origin and frequency, and marks its result with the tile (the
#' attribute `"tile"`), which records both the tile's place and the grid it
#' was cut from: its sizes, frequency and origin. So `join_tiles()` puts
#' each part where it belongs, whatever order the parts come back in, and
#' refuses parts made for the tiles of another grid. Parts without the mark,
#' such as those made with `noise_grid(tile$dim, origin = tile$origin)`,
#' cannot be placed and are refused. Each tile is a list that can be sent
#' to a worker as it is, for example with [parallel::parLapply()],
#' `future.apply::future_lapply()` or `mirai::mirai_map()`;
#' `vignette("nimbrel2")` shows the whole recipe on a cluster.
#'
#' What the grid functions give for a tile joins as follows:
#'
#' * The arrays of [noise_grid()], [fractal_grid()], [warp_grid()] and
#'   [noise_loop()] (whose frames form a further axis) join as they are.
#' * The lists of [gradient_grid()] and [curl_grid()] mark each array, and
#'   [surface_normals()] marks `heightmap`, `slope` and `aspect` (its
#'   normals `x`, `y` and `z` have a border, and no mark): join one element
#'   at a time, as in `join_tiles(lapply(parts, function(p) p$dx), tiles)`.
#' * The data frames of [noise_frame()] join into the one call's data frame,
#'   rows in the same order; `do.call(rbind, parts)` binds them too, into
#'   the same rows in the order of the tiles, carrying the first part's
#'   mark.
#'
#' @param dim The sizes of the whole grid along x, y (and z, w): 2, 3 or 4
#'   whole non-negative numbers.
#' @param tiles The number of tiles along each axis: one whole number per
#'   axis, or one for all of them, 1 or more and at most the axis' size
#'   (or 1 for an axis of size 0).
#' @param frequency,origin The grid's `frequency` and `origin`, as in
#'   [noise_grid()].
#' @return `grid_tiles()`: a list with one element per tile, the first axis
#'   running fastest. Each is a `"nimbrel_tile"`, a list of `dim`, the
#'   tile's sizes; `origin`, the origin to ask for it with; `start`, the
#'   index of its first element in the whole grid along each axis;
#'   `frequency`, the grid's; and `grid`, the whole grid's `dim`,
#'   `frequency` and `origin` (one number per axis).
#' @seealso [noise_grid()] on blocks asked for by `origin`.
#' @export
#' @examples
#' tiles <- grid_tiles(c(300, 200), tiles = c(3, 2), frequency = 0.02)
#' length(tiles)
#' tiles[[2]]
#' parts <- lapply(tiles, fractal_grid, seed = 1, octaves = 5)
#' field <- join_tiles(parts, tiles)
#' identical(field, fractal_grid(c(300, 200), 0.02, seed = 1, octaves = 5))
#' # The parts know their places
#' identical(join_tiles(rev(parts), tiles), field)
#' # A list result joins one element at a time
#' slopes <- lapply(tiles, gradient_grid, seed = 1)
#' dx <- join_tiles(lapply(slopes, function(p) p$dx), tiles)
#' identical(dx, gradient_grid(c(300, 200), 0.02, seed = 1)$dx)
grid_tiles <- function(dim, tiles, frequency = 0.03, origin = 0) {
  call <- environment()
  rlang::check_required(dim)
  rlang::check_required(tiles)
  dim <- check_dim(dim, 2:4, call)
  frequency <- check_frequency(frequency, call)
  origin <- check_origin(origin, length(dim), call)
  if (!(is_whole(tiles) && length(tiles) %in% c(1L, length(dim)))) {
    abort("{.arg tiles} must be 1 or {length(dim)} whole numbers.", call)
  }
  tiles <- rep_len(tiles, length(dim))
  if (any(tiles < 1 | tiles > pmax(dim, 1))) {
    abort("{.arg tiles} must be 1 or more along each axis, and at most the axis' size.", call)
  }
  # The lattice index of each axis' first element, as the grid routine
  # takes it: a tile of m elements starting a elements in has its centre
  # (first + a + (m - 1) / 2) steps from 0, so it asks for exactly the
  # grid's points.
  firsts <- grid_extent(list(dim = dim, frequency = frequency, origin = origin))$first
  axes <- Map(function(n, k, first) {
    ends <- round(seq(0, n, length.out = k + 1))
    sizes <- diff(ends)
    starts <- ends[-(k + 1)]
    list(dim = sizes, start = starts + 1, origin = (first + starts + (sizes - 1) / 2) * frequency)
  }, dim, tiles, firsts)
  grid <- list(dim = dim, frequency = frequency, origin = origin)
  index <- expand.grid(lapply(tiles, seq_len))
  lapply(seq_len(nrow(index)), function(t) {
    pick <- function(field) mapply(function(axis, i) axis[[field]][i], axes, unlist(index[t, ]))
    structure(list(dim = as.integer(pick("dim")), origin = pick("origin"),
      start = as.integer(pick("start")), frequency = frequency, grid = grid),
      class = "nimbrel_tile")
  })
}

#' @export
print.nimbrel_tile <- function(x, ...) {
  cat(sprintf("<nimbrel_tile: %s elements from [%s] of %s, origin (%s), frequency %s>\n",
    paste(x$dim, collapse = " x "), paste(x$start, collapse = ", "),
    paste(x$grid$dim, collapse = " x "), paste(format(x$origin), collapse = ", "),
    format(x$frequency)))
  invisible(x)
}

# What is wrong with an object of class "nimbrel_tile", or NULL for a tile
# as grid_tiles() makes it: sizes, origin and start within its grid, and
# the grid it was cut from. Tiles cut by version 0.3.0 have no `grid`.
tile_damage <- function(tile) {
  if (!is.list(tile)) return("it is not a list")
  grid <- tile$grid
  n <- length(tile$dim)
  whole_in <- function(x, low) is_whole(x) && length(x) == n && all(x >= low)
  finite <- function(x) is.double(x) && length(x) == n && all(is.finite(x))
  positive <- function(x) is.double(x) && length(x) == 1L && is.finite(x) && x > 0
  intact <- c(
    dim = n %in% 2:4 && whole_in(tile$dim, 0),
    start = whole_in(tile$start, 1),
    origin = finite(tile$origin),
    frequency = positive(tile$frequency),
    grid = is.list(grid) && whole_in(grid$dim, 0) && finite(grid$origin) &&
      identical(grid$frequency, tile$frequency)
  )
  if (all(intact) && !all(tile$start + tile$dim - 1 <= tile$grid$dim)) intact[["start"]] <- FALSE
  if (all(intact)) return(NULL)
  sprintf("its `%s` is not what `grid_tiles()` made", names(intact)[!intact][1])
}

check_tile <- function(tile, arg, call) {
  damage <- tile_damage(tile)
  if (!is.null(damage)) {
    abort(c("{.arg {arg}} is a damaged tile: {damage}.",
      i = "Cut the grid again with {.fn grid_tiles}."), call)
  }
}

# "300 x 200 elements at frequency 0.02, origin (0, 0)": a tile's grid.
grid_words <- function(grid) {
  sprintf("%s elements at frequency %s, origin (%s)", paste(grid$dim, collapse = " x "),
    format(grid$frequency), paste(format(grid$origin), collapse = ", "))
}

#' @rdname grid_tiles
#' @param parts The tiles' values: a list with one part per element of
#'   `tiles`, in any order, each made with its tile in place of `dim`, which
#'   marks it with the tile. A part is an array (or matrix) whose first
#'   axes are its tile's sizes, and whose further axes, if any, are those
#'   of every other part (the frames of [noise_loop()]); or a data frame
#'   from [noise_frame()].
#' @return `join_tiles()`: the whole grid, as one call over the whole grid
#'   makes it: a matrix or array whose only attribute is `dim`, or a data
#'   frame with its rows in the order of [noise_frame()].
#' @export
join_tiles <- function(parts, tiles) {
  call <- environment()
  rlang::check_required(parts)
  rlang::check_required(tiles)
  grid <- tiling_grid(tiles, call)
  if (!(is.list(parts) && !is.data.frame(parts) && length(parts) == length(tiles))) {
    abort("{.arg parts} must be a list of {length(tiles)} parts, one per tile.", call)
  }
  place <- part_places(parts, tiles, grid, call)
  # Each tile's elements, as indices into the whole grid, first axis
  # fastest; assigning through them fills the grid in place.
  strides <- cumprod(c(1, grid$dim[-length(grid$dim)]))
  index <- lapply(place, function(k) {
    tile <- tiles[[k]]
    index <- 1
    for (a in seq_along(tile$dim)) {
      index <- outer(index, (tile$start[a] - 2 + seq_len(tile$dim[a])) * strides[a], `+`)
    }
    as.vector(index)
  })
  if (is.data.frame(parts[[1]])) join_frames(parts, index, tiles[place], grid, call) else
    join_arrays(parts, index, tiles[place], grid, call)
}

# The grid that `tiles` cut, checked: every tile of one grid, each once.
tiling_grid <- function(tiles, call) {
  if (!(is.list(tiles) && length(tiles) >= 1L &&
    all(vapply(tiles, inherits, TRUE, what = "nimbrel_tile")))) {
    abort("{.arg tiles} must be a list of tiles from {.fn grid_tiles}.", call)
  }
  for (k in seq_along(tiles)) check_tile(tiles[[k]], sprintf("tiles[[%d]]", k), call)
  grid <- tiles[[1]]$grid
  same <- vapply(tiles, function(t) identical(t$grid, grid), TRUE)
  starts <- vapply(tiles, function(t) paste(t$start, collapse = ","), "")
  elements <- sum(vapply(tiles, function(t) prod(t$dim), 1))
  if (!all(same) || anyDuplicated(starts) || elements != prod(grid$dim)) {
    abort(c("{.arg tiles} must be all the tiles of one grid, as {.fn grid_tiles} cut it.",
      i = "Give the whole list {.fn grid_tiles} returned."), call)
  }
  grid
}

# The tile each part was made for, from its mark.
part_places <- function(parts, tiles, grid, call) {
  place <- vapply(seq_along(parts), function(k) {
    part <- parts[[k]]
    mark <- attr(part, "tile")
    if (!(inherits(mark, "nimbrel_tile") && is.list(mark))) {
      hint <- if (is.list(part) && !is.data.frame(part) && !is.null(names(part))) {
        paste("It is a list: join its elements one at a time, as in",
          "{.code join_tiles(lapply(parts, function(p) p$value), tiles)}.")
      } else {
        paste("Make each part with its tile in place of {.arg dim}, as in",
          "{.code lapply(tiles, noise_grid, seed = 1)}.")
      }
      abort(c("{.arg parts[[{k}]]} has no tile mark, so its place in the grid is unknown.",
        i = hint), call)
    }
    if (!identical(mark$grid, grid) && is.null(tile_damage(mark))) {
      abort(c("{.arg parts[[{k}]]} was made for a tile of another grid: {grid_words(mark$grid)}.",
        i = "{.arg tiles} cut a grid of {grid_words(grid)}: make the parts from them."), call)
    }
    found <- mark_place(mark, tiles)
    if (!is.null(found$why)) {
      abort(c("{.arg parts[[{k}]]} is marked for none of {.arg tiles}: {found$why}.",
        i = "Keep the mark each part gets from its tile."), call)
    }
    found$place
  }, 1L)
  if (anyDuplicated(place)) {
    twice <- place[anyDuplicated(place)]
    from <- paste(tiles[[twice]]$start, collapse = ", ")
    abort("More than one part is marked for tile {twice}, the one from [{from}].", call)
  }
  place
}

# The tile a mark names, by its start, as list(place); or list(why), what
# of the mark matches no tile.
mark_place <- function(mark, tiles) {
  words <- function(x) {
    if (is.character(x)) return(paste(encodeString(x, quote = '"'), collapse = ", "))
    if (is.null(x)) return("missing")
    if (!(is.numeric(x) || is.logical(x))) return("not numbers")
    sprintf("[%s]", paste(vapply(x, format, "", digits = 15), collapse = ", "))
  }
  same <- function(a, b) is.numeric(a) && length(a) == length(b) && !anyNA(a) && all(a == b)
  place <- which(vapply(tiles, function(t) same(mark$start, t$start), TRUE))
  if (!length(place)) {
    if (is.null(mark$start)) return(list(why = "its `start` is missing"))
    return(list(why = sprintf("its `start` is %s, where no tile starts", words(mark$start))))
  }
  tile <- tiles[[place]]
  for (field in c("dim", "origin", "frequency")) {
    if (!same(mark[[field]], tile[[field]])) {
      return(list(why = sprintf("its `%s` is %s, where the tile from %s has %s", field,
        words(mark[[field]]), words(tile$start), words(tile[[field]]))))
    }
  }
  if (!identical(mark$grid, tile$grid)) {
    return(list(why = sprintf("its `grid` is not that of the tile from %s", words(tile$start))))
  }
  list(place = place)
}

# Arrays of the tiles' sizes, with the same further axes, into one array.
join_arrays <- function(parts, index, tiles, grid, call) {
  axes <- length(grid$dim)
  extra <- dim(parts[[1]])[-seq_len(axes)]
  field <- matrix(NA_real_, prod(grid$dim), prod(extra))
  for (k in seq_along(parts)) {
    part <- parts[[k]]
    size <- c(tiles[[k]]$dim, extra)
    if (!(is.numeric(part) && identical(dim(part), size))) {
      sizes <- paste(size, collapse = ", ")
      abort(c("{.arg parts[[{k}]]} must be a numeric array of dim c({sizes}).",
        i = "Each part has its tile's sizes, and the further axes of the other parts."), call)
    }
    field[index[[k]], ] <- part
  }
  dim(field) <- c(grid$dim, extra)
  field
}

# Data frames with a row per element of their tiles, into one.
join_frames <- function(parts, index, tiles, grid, call) {
  columns <- names(parts[[1]])
  for (k in seq_along(parts)) {
    part <- parts[[k]]
    if (!(is.data.frame(part) && identical(names(part), columns) &&
      nrow(part) == prod(tiles[[k]]$dim))) {
      abort(paste("{.arg parts[[{k}]]} must be a data frame of {prod(tiles[[k]]$dim)} rows,",
        "with the columns of the other parts."), call)
    }
  }
  frame <- lapply(columns, function(column) {
    values <- rep(parts[[1]][[column]][NA_integer_], prod(grid$dim))
    for (k in seq_along(parts)) values[index[[k]]] <- parts[[k]][[column]]
    values
  })
  names(frame) <- columns
  as.data.frame(frame, optional = TRUE)
}
