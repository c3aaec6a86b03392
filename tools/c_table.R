# Shared by the generators of C tables: `values` (strings) as the lines of
# an initialiser, `per_line` to a line.
c_rows <- function(values, per_line) {
  groups <- split(values, (seq_along(values) - 1L) %/% per_line)
  vapply(groups, function(g) paste0("    ", paste(g, collapse = ", "), ","), "")
}
