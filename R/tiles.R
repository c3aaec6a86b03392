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
#' Each tile is a list that can be sent to a worker as it is, for example
#' with [parallel::parLapply()], `future.apply::future_lapply()` or
#' `mirai::mirai_map()`; `vignette("nimbrel2")` shows the whole recipe on
#' a cluster. The same tiles serve [noise_grid()] and [fractal_grid()].
#'
#' @param dim The sizes of the whole grid along x, y (and z, w): 2, 3 or 4
#'   whole non-negative numbers.
#' @param tiles The number of tiles along each axis: one whole number per
#'   axis, or one for all of them, 1 or more and at most the axis' size
#'   (or 1 for an axis of size 0).
#' @param frequency,origin The grid's `frequency` and `origin`, as in
#'   [noise_grid()].
#' @return `grid_tiles()`: a list with one element per tile, the first axis
#'   running fastest. Each is a list of `dim`, the tile's sizes; `origin`,
#'   the origin to ask for it with; and `start`, the index of its first
#'   element in the whole grid along each axis.
#' @seealso [noise_grid()] on blocks asked for by `origin`.
#' @export
#' @examples
#' tiles <- grid_tiles(c(300, 200), tiles = c(3, 2), frequency = 0.02)
#' length(tiles)
#' tiles[[2]]
#' parts <- lapply(tiles, function(tile) {
#'   fractal_grid(tile$dim, 0.02, seed = 1, octaves = 5, origin = tile$origin)
#' })
#' field <- join_tiles(parts, tiles)
#' identical(field, fractal_grid(c(300, 200), 0.02, seed = 1, octaves = 5))
grid_tiles <- function(dim, tiles, frequency = 0.03, origin = 0) {
  dim <- check_dim(dim, 2:4)
  frequency <- check_frequency(frequency)
  origin <- check_origin(origin, length(dim))
  if (!(is_whole(tiles) && length(tiles) %in% c(1L, length(dim)))) {
    stop(sprintf("`tiles` must be 1 or %d whole numbers.", length(dim)), call. = FALSE)
  }
  tiles <- rep_len(tiles, length(dim))
  if (any(tiles < 1 | tiles > pmax(dim, 1))) {
    stop("`tiles` must be 1 or more along each axis, and at most the axis' size.", call. = FALSE)
  }
  axes <- Map(function(n, k, centre) {
    # The lattice index of the grid's first element, as axis_coordinates()
    # takes it; a tile of m elements starting a elements in has its centre
    # (first + a + (m - 1) / 2) steps from 0, so it asks for exactly the
    # grid's points.
    first <- floor(centre / frequency - (n - 1) / 2 + 0.25)
    ends <- round(seq(0, n, length.out = k + 1))
    sizes <- diff(ends)
    starts <- ends[-(k + 1)]
    list(dim = sizes, start = starts + 1, origin = (first + starts + (sizes - 1) / 2) * frequency)
  }, dim, tiles, origin)
  index <- expand.grid(lapply(tiles, seq_len))
  lapply(seq_len(nrow(index)), function(t) {
    pick <- function(field) mapply(function(axis, i) axis[[field]][i], axes, unlist(index[t, ]))
    list(dim = as.integer(pick("dim")), origin = pick("origin"), start = as.integer(pick("start")))
  })
}

#' @rdname grid_tiles
#' @param parts The tiles' values: a list of arrays (or matrices), one per
#'   element of `tiles`, in the same order, each with that tile's `dim`.
#'   The arrays may come from any function that makes a grid from the
#'   tile's `dim` and `origin`.
#' @return `join_tiles()`: the whole grid, a matrix or array whose only
#'   attribute is `dim`.
#' @export
join_tiles <- function(parts, tiles) {
  if (!(is.list(tiles) && length(tiles) >= 1L &&
    all(vapply(tiles, function(t) is.list(t) && all(c("dim", "start") %in% names(t)), logical(1))))) {
    stop("`tiles` must be a list of tiles from grid_tiles().", call. = FALSE)
  }
  if (!(is.list(parts) && length(parts) == length(tiles))) {
    stop(sprintf("`parts` must be a list of %d arrays, one per tile.", length(tiles)), call. = FALSE)
  }
  dim <- Reduce(pmax, lapply(tiles, function(t) t$start + t$dim - 1L))
  field <- array(NA_real_, dim)
  # Each tile's elements, as indices into the whole grid, first axis
  # fastest; assigning through them fills the grid in place.
  strides <- cumprod(c(1, dim[-length(dim)]))
  for (k in seq_along(tiles)) {
    part <- parts[[k]]
    size <- tiles[[k]]$dim
    if (!(is.numeric(part) && identical(base::dim(part), size))) {
      stop(sprintf("`parts[[%d]]` must be a numeric array of dim c(%s), the size of its tile.",
        k, paste(size, collapse = ", ")), call. = FALSE)
    }
    index <- 1
    for (a in seq_along(size)) {
      index <- outer(index, (tiles[[k]]$start[a] - 2 + seq_len(size[a])) * strides[a], `+`)
    }
    field[as.vector(index)] <- part
  }
  field
}
