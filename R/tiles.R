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
#' sizes, origin and frequency, and marks its result with the tile's place
#' (the attribute `"tile"`), so that `join_tiles()` puts each part where
#' it belongs, whatever order the parts come back in. Parts without that
#' mark are placed by their order in `parts`, which must then be that of
#' `tiles`. Each tile is a list that can be sent to a worker as it is, for
#' example with [parallel::parLapply()], `future.apply::future_lapply()` or
#' `mirai::mirai_map()`; `vignette("nimbrel2")` shows the whole recipe on
#' a cluster.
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
#'   index of its first element in the whole grid along each axis; and
#'   `frequency`, the grid's.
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
grid_tiles <- function(dim, tiles, frequency = 0.03, origin = 0) {
  call <- environment()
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
  index <- expand.grid(lapply(tiles, seq_len))
  lapply(seq_len(nrow(index)), function(t) {
    pick <- function(field) mapply(function(axis, i) axis[[field]][i], axes, unlist(index[t, ]))
    structure(list(dim = as.integer(pick("dim")), origin = pick("origin"),
      start = as.integer(pick("start")), frequency = frequency), class = "nimbrel_tile")
  })
}

#' @export
print.nimbrel_tile <- function(x, ...) {
  cat(sprintf("<nimbrel_tile: %s elements from [%s], origin (%s), frequency %s>\n",
    paste(x$dim, collapse = " x "), paste(x$start, collapse = ", "),
    paste(format(x$origin), collapse = ", "), format(x$frequency)))
  invisible(x)
}

#' @rdname grid_tiles
#' @param parts The tiles' values: a list of arrays (or matrices), one per
#'   element of `tiles`, each with its tile's `dim`: either made with the
#'   tile in place of `dim`, which marks them with their place, in any
#'   order; or in the order of `tiles`.
#' @return `join_tiles()`: the whole grid, a matrix or array whose only
#'   attribute is `dim`.
#' @export
join_tiles <- function(parts, tiles) {
  call <- environment()
  if (!(is.list(tiles) && length(tiles) >= 1L &&
    all(vapply(tiles, function(t) is.list(t) && all(c("dim", "start") %in% names(t)), logical(1))))) {
    abort("{.arg tiles} must be a list of tiles from {.fn grid_tiles}.", call)
  }
  if (!(is.list(parts) && length(parts) == length(tiles))) {
    abort("{.arg parts} must be a list of {length(tiles)} arrays, one per tile.", call)
  }
  starts <- vapply(tiles, function(t) paste(t$start, collapse = ","), "")
  # Which tile each part fills: by its mark, or else by its position.
  place <- vapply(seq_along(parts), function(k) {
    mark <- attr(parts[[k]], "tile")
    if (is.null(mark)) return(k)
    at <- match(paste(mark, collapse = ","), starts)
    if (is.na(at)) {
      from <- paste(mark, collapse = ", ")
      abort("{.arg parts[[{k}]]} was made for a tile from [{from}], which is not in {.arg tiles}.",
        call)
    }
    at
  }, 1L)
  if (anyDuplicated(place)) {
    twice <- place[anyDuplicated(place)]
    from <- paste(tiles[[twice]]$start, collapse = ", ")
    abort("More than one part is marked for tile {twice}, the one from [{from}].", call)
  }
  dim <- Reduce(pmax, lapply(tiles, function(t) t$start + t$dim - 1L))
  field <- array(NA_real_, dim)
  # Each tile's elements, as indices into the whole grid, first axis
  # fastest; assigning through them fills the grid in place.
  strides <- cumprod(c(1, dim[-length(dim)]))
  for (k in seq_along(parts)) {
    part <- parts[[k]]
    tile <- tiles[[place[k]]]
    size <- tile$dim
    if (!(is.numeric(part) && identical(base::dim(part), size))) {
      sizes <- paste(size, collapse = ", ")
      abort(c(paste("{.arg parts[[{k}]]} must be a numeric array of dim c({sizes}),",
        "the size of its tile."),
        i = paste("Make each part with its tile in place of {.arg dim},",
          "or give the parts in the order of {.arg tiles}.")), call)
    }
    index <- 1
    for (a in seq_along(size)) {
      index <- outer(index, (tile$start[a] - 2 + seq_len(size[a])) * strides[a], `+`)
    }
    field[as.vector(index)] <- part
  }
  field
}
