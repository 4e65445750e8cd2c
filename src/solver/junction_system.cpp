#include "solver/junction_system.h"

#include "solver/fill_ordering.h"
#include "solver/task_pool.h"

#include <Eigen/Cholesky>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <memory>
#include <numeric>
#include <vector>

namespace {

// Nested dissection is tried only where minimum degree's factorisation takes more than this many
// operations per entry of the matrix: only there are its fronts so wide that a second ordering pays for
// itself within the run's factorisations.
constexpr double DissectionWorthWhile = 2000;
// A column joins the supernode of the one before it, its only child, while that supernode has fewer
// columns than this, even where their patterns differ a little: small dense blocks cost less than the
// bookkeeping of many tiny ones.
constexpr int RelaxedColumns = 8;

// The links as adjacency lists of the unknowns numbered by rank, each neighbour once.
Adjacency adjacencyOf(const std::vector<std::pair<int, int>> &links, const std::vector<int> &rank) {
    const int n = static_cast<int>(rank.size());
    Adjacency graph;
    graph.start.assign(static_cast<std::size_t>(n) + 1, 0);
    for (const auto &[u, v] : links)
        if (u != v) {
            ++graph.start[rank[u] + 1];
            ++graph.start[rank[v] + 1];
        }
    std::partial_sum(graph.start.begin(), graph.start.end(), graph.start.begin());
    graph.neighbour.resize(static_cast<std::size_t>(graph.start[n]));
    std::vector<int> next(graph.start.begin(), graph.start.end() - 1);
    for (const auto &[u, v] : links)
        if (u != v) {
            graph.neighbour[next[rank[u]]++] = rank[v];
            graph.neighbour[next[rank[v]]++] = rank[u];
        }
    // Each list sorted and its repeats dropped, the lists moved up over the gaps left.
    int kept = 0;
    for (int v = 0, from = 0; v < n; ++v) {
        const int to = graph.start[v + 1];
        std::sort(graph.neighbour.begin() + from, graph.neighbour.begin() + to);
        const int first = kept;
        for (int k = from; k < to; ++k)
            if (k == from || graph.neighbour[k] != graph.neighbour[k - 1])
                graph.neighbour[kept++] = graph.neighbour[k];
        graph.start[v] = first;
        from = to;
    }
    graph.start[n] = kept;
    graph.neighbour.resize(static_cast<std::size_t>(kept));
    return graph;
}

// The cheaper order of the two, arranged for the factorisation's stack.
std::vector<int> orderFor(const Adjacency &graph) {
    std::vector<int> order = MinimumDegreeOrder(graph);
    EliminationTree tree = TreeOfElimination(graph, order);
    const double work = EliminationWork(tree);
    const double entries = graph.Size() + static_cast<double>(graph.neighbour.size()) / 2;
    if (work > DissectionWorthWhile * entries) {
        std::vector<int> dissected = NestedDissectionOrder(graph);
        EliminationTree dissectedTree = TreeOfElimination(graph, dissected);
        if (EliminationWork(dissectedTree) < work) {
            order = std::move(dissected);
            tree = std::move(dissectedTree);
        }
    }
    return Postordered(order, tree);
}

using Block = Eigen::Map<Eigen::MatrixXd>;

// Fronts up to this size are factorised by plain loops: the blocked dense kernels cost more in setting up
// than they save on so few entries. Larger ones are factorised this many columns at a time, each panel's
// update of the rest of the front by the dense kernel.
constexpr int SmallFront = 48;
constexpr int Panel = 32;
// The work (multiplications and additions) below which a piece of the factorisation is not worth handing to
// another thread: about a tenth of a millisecond, many times what waking a thread costs.
constexpr double SharedWork = 2e5;
// The most cuts of the tree of supernodes tried when it is divided among the threads.
constexpr std::size_t MostCuts = 256;
// Of the largest flow, the imbalance that the flows of a solution may leave in all: it bounds the error of
// every flow, for an imbalance spreads through the links as a flow no larger than itself.
constexpr double Balanced = 1e-10;
// Solutions refined before one whose flows do not balance is refused.
constexpr int Refinements = 2;

// The sum of term(i) over i = from .. to - 1, added in four runs side by side so that no add waits for the
// one before it. Where the terms have one sign, as a pivot's do, the order costs no accuracy.
template <typename Term> double sumInFourRuns(int from, int to, Term term) {
    double run[4] = {0, 0, 0, 0};
    int i = from;
    for (; i + 4 <= to; i += 4)
        for (int r = 0; r < 4; ++r)
            run[r] += term(i + r);
    for (; i < to; ++i)
        run[0] += term(i);
    return (run[0] + run[1]) + (run[2] + run[3]);
}

// A large front's update is kept in blocks of this many columns, each a dense matrix of its rows from its
// first column's down: a block is what the dense kernels take out of it at a time, and the blocks can be
// worked side by side.
constexpr int UpdateBlock = 64;
// A piece of a panel's update of the rest of a large front takes this many rows below the diagonal at most:
// pieces small enough for the cores to finish together.
constexpr int RestRows = 128;

// A front as it is worked where it lies: its first `columns` columns are the supernode's block of the factor
// (all rows, `size` apart), the rest its update for the parent, on the rows below the diagonal: packed
// (each column's rows below its diagonal one after the other) in a small front, in blocks of UpdateBlock
// columns in a large one. No diagonal of the update is needed: a pivot is formed from its grounding and
// weights.
struct Front {
    double *block, *update;
    int size, columns;

    int Below() const { return size - columns; }
    bool Large() const { return size > SmallFront; }
    // Column j's entries on rows j + 1 .. size - 1, side by side.
    double *Lower(int j) const {
        if (j < columns)
            return block + static_cast<std::ptrdiff_t>(j) * size + j + 1;
        return update + UpdateLower(j - columns);
    }
    // Where column t of the update has its rows below its diagonal.
    std::ptrdiff_t UpdateLower(int t) const {
        const std::ptrdiff_t below = Below();
        if (!Large())
            return t * (below - 1) - static_cast<std::ptrdiff_t>(t) * (t - 1) / 2;
        const int first = t / UpdateBlock * UpdateBlock;
        return BlockAt(first) + (t - first) * (below - first) + (t + 1 - first);
    }
    // Where the update's block from column `first` (a multiple of UpdateBlock) begins: the blocks before it
    // hold UpdateBlock columns each, of below, below - UpdateBlock, ... rows.
    std::ptrdiff_t BlockAt(int first) const {
        const std::ptrdiff_t below = Below(), blocks = first / UpdateBlock;
        return first * below - UpdateBlock * static_cast<std::ptrdiff_t>(first) * (blocks - 1) / 2;
    }
    // Where column t of the update is kept from (its first row kept), 0 <= t <= Below(): the update's
    // columns t .. u - 1 lie side by side from ColumnAt(t) to ColumnAt(u).
    std::ptrdiff_t ColumnAt(int t) const {
        if (!Large())
            return UpdateLower(t);
        const int first = t / UpdateBlock * UpdateBlock;
        return BlockAt(first) + static_cast<std::ptrdiff_t>(t - first) * (Below() - first);
    }
    std::size_t UpdateEntries() const {
        const int below = Below();
        if (!Large())
            return below > 0 ? static_cast<std::size_t>(below) * (below - 1) / 2 : 0;
        const int last = below > 0 ? (below - 1) / UpdateBlock * UpdateBlock : 0;
        return static_cast<std::size_t>(BlockAt(last)) +
               static_cast<std::size_t>(below - last) * (below - last);
    }
};

// Column k's pivot: its grounding plus its weights to the rows below it (held as minus each weight).
double pivotOf(const double *column, const double *g, int k, int size) {
    return g[k] - sumInFourRuns(k + 1, size, [&](int i) { return column[i]; });
}

// Column k times inverse, the reciprocal of the root of its pivot, and each row below it given its share of
// the column's grounding: products instead of a division per entry, a division costing many times more.
void scaleColumn(double *__restrict column, double *__restrict g, int k, int size, double inverse) {
    const double share = g[k] * inverse;
    for (int i = k + 1; i < size; ++i) {
        column[i] *= inverse;
        g[i] -= share * column[i];
    }
}

// A scaled column's run of entries times factor taken out of a target's.
void takeOut(double *__restrict target, const double *__restrict column, double factor, int count) {
    for (int i = 0; i < count; ++i)
        target[i] -= column[i] * factor;
}

// An update's run of entries added to a run of the front's, entry by entry.
void addRun(double *__restrict target, const double *__restrict update, int count) {
    for (int m = 0; m < count; ++m)
        target[m] += update[m];
}

// visit(j, entries) for each column j = from .. to - 1 of the front, with the start of its entries below the
// diagonal: the block's columns a stride apart, a small front's update's each after the one before.
template <typename Visit> void forColumns(const Front &front, int from, int to, Visit visit) {
    int j = from;
    double *entries = front.block + static_cast<std::ptrdiff_t>(j) * front.size + j + 1;
    for (const int last = std::min(to, front.columns); j < last; ++j, entries += front.size + 1)
        visit(j, entries);
    if (j < to && !front.Large())
        for (entries = front.update + front.UpdateLower(j - front.columns); j < to;
             entries += front.size - j - 1, ++j)
            visit(j, entries);
    for (; j < to; ++j)
        visit(j, front.Lower(j));
}

// Columns k and k + 1 (scaled) taken out of columns from .. to - 1, each on its rows below its diagonal,
// both in one pass over each target so that it is read and written once; as taking them one after the
// other does, term by term.
void updateByTwo(const Front &front, int k, int from, int to) {
    const int size = front.size;
    const double *__restrict first = front.block + static_cast<std::ptrdiff_t>(k) * size;
    const double *__restrict second = first + size;
    forColumns(front, from, to, [&](int j, double *__restrict target) {
        const double a = first[j], b = second[j];
        if (a == 0 && b == 0) // b is 0 beside a nonzero a only where a link's weight is 0
            return;
        const int count = size - j - 1;
        if (b == 0) {
            takeOut(target, first + j + 1, a, count);
        } else if (a == 0) {
            takeOut(target, second + j + 1, b, count);
        } else {
            const double *__restrict x = first + j + 1, *__restrict y = second + j + 1;
            for (int i = 0; i < count; ++i)
                target[i] = (target[i] - x[i] * a) - y[i] * b;
        }
    });
}

// Column k (scaled) taken out of columns from .. to - 1 on their rows below the diagonal.
void updateByOne(const Front &front, int k, int from, int to) {
    const double *column = front.block + static_cast<std::ptrdiff_t>(k) * front.size;
    forColumns(front, from, to, [&](int j, double *target) {
        if (column[j] != 0)
            takeOut(target, column + j + 1, column[j], front.size - j - 1);
    });
}

// Eliminates columns from .. to - 1 of the front (below the diagonal it holds minus the weights between its
// rows, g their groundings), updating columns up to updateTo - 1 on all their rows. Each pivot is the
// column's grounding plus its weights, all terms positive; each row below it takes its share of the
// column's grounding, as its weight to the column over the pivot. The columns are left scaled as a Cholesky
// factor's (minus each weight over the root of the pivot), the pivot on the diagonal. Columns are taken two
// at a time where two remain: the second is first updated by the first alone. Each column's reciprocal root
// is kept in inverse[k - from] for its weight shares.
bool eliminate(const Front &front, double *g, int from, int to, int updateTo, double *inverse) {
    const int size = front.size;
    auto start = [&](int k) {
        double *column = front.block + static_cast<std::ptrdiff_t>(k) * size;
        const double pivot = pivotOf(column, g, k, size);
        if (!(pivot > 0) || !std::isfinite(pivot))
            return false;
        inverse[k - from] = 1 / std::sqrt(pivot);
        column[k] = pivot;
        scaleColumn(column, g, k, size, inverse[k - from]);
        return true;
    };
    int k = from;
    for (; k + 1 < to; k += 2) {
        if (!start(k))
            return false;
        updateByOne(front, k, k + 1, k + 2);
        if (!start(k + 1))
            return false;
        updateByTwo(front, k, k + 2, updateTo);
    }
    if (k < to) {
        if (!start(k))
            return false;
        updateByOne(front, k, k + 1, updateTo);
    }
    return true;
}

// Columns from .. to - 1 as the solve uses them: below each pivot each row's weight to it over the pivot,
// the scaled column times its reciprocal root once more (negated: a sign is exact).
void toWeightShares(double *f, int size, int from, int to, const double *inverse) {
    for (int k = from; k < to; ++k) {
        double *__restrict column = f + static_cast<std::ptrdiff_t>(k) * size;
        const double times = -inverse[k - from];
        for (int i = k + 1; i < size; ++i)
            column[i] *= times;
    }
}

// Panel columns from .. to - 1 (scaled) taken out of the rest of a large front, on the rows below the
// diagonal, by the dense kernels, in pieces: the rest's columns cut into pieces of UpdateBlock columns (the
// block's from the first after the panel, the update's as its blocks are), and each piece of columns into
// its square on the diagonal and its rows below, RestRows at a time. Whichever thread takes a piece, and
// whether the front is shared out or not, it is worked alike.
class RestUpdate {
public:
    RestUpdate(const Front &front, int from, int to) : front_(front), from_(from), to_(to) {
        blockPieces_ = (front.columns - to + UpdateBlock - 1) / UpdateBlock;
        columnPieces_ = blockPieces_ + (front.Below() + UpdateBlock - 1) / UpdateBlock;
        for (int c = 0; c < columnPieces_; ++c)
            pieces_ += piecesOf(c);
    }
    int Pieces() const { return pieces_; }
    // The multiplications and additions the pieces take in all.
    double Cost() const {
        const double rest = front_.size - to_;
        return rest * (rest + 1) / 2 * (to_ - from_);
    }
    void Run(int piece) const {
        int c = 0;
        for (; piece >= piecesOf(c); ++c)
            piece -= piecesOf(c);
        const Columns columns = columnsOf(c);
        const int first = piece == 0 ? columns.first : columns.first + columns.width + (piece - 1) * RestRows;
        const int rows = piece == 0 ? columns.width : std::min(RestRows, front_.size - first);
        const Block block(front_.block, front_.size, front_.columns);
        auto panelRows = [&](int from, int count) { return block.block(from, from_, count, to_ - from_); };
        using Target = Eigen::Map<Eigen::MatrixXd, 0, Eigen::OuterStride<>>;
        Target target(columns.column + (first - columns.rowBase), rows, columns.width,
                      Eigen::OuterStride<>(columns.stride));
        if (piece == 0)
            target.selfadjointView<Eigen::Lower>().rankUpdate(panelRows(first, columns.width), -1.0);
        else
            target.noalias() -= panelRows(first, rows) * panelRows(columns.first, columns.width).transpose();
    }

private:
    // Piece of columns c: the front's columns first .. first + width - 1, held `stride` apart from `column`
    // on, row r of each at r - rowBase.
    struct Columns {
        double *column;
        int stride, rowBase, first, width;
    };
    Columns columnsOf(int c) const {
        if (c < blockPieces_) {
            const int first = to_ + c * UpdateBlock;
            return {front_.block + static_cast<std::ptrdiff_t>(first) * front_.size, front_.size, 0, first,
                    std::min(UpdateBlock, front_.columns - first)};
        }
        const int first = (c - blockPieces_) * UpdateBlock, below = front_.Below();
        return {front_.update + front_.BlockAt(first), below - first, front_.columns + first,
                front_.columns + first, std::min(UpdateBlock, below - first)};
    }
    // Its square on the diagonal, then its rows below RestRows at a time.
    int piecesOf(int c) const {
        const Columns columns = columnsOf(c);
        return 1 + (front_.size - columns.first - columns.width + RestRows - 1) / RestRows;
    }

    Front front_;
    int from_, to_, blockPieces_ = 0, columnPieces_ = 0, pieces_ = 0;
};

// Factorises the front's columns and leaves its update worked by them, with its rows' groundings: what its
// parent adds. With a team, a panel's update of the rest of a large front is shared out where it pays.
bool partialFactor(const Front &front, double *g, TaskTeam *team) {
    const int size = front.size, columns = front.columns;
    double inverse[std::max(SmallFront, Panel)];
    if (!front.Large()) {
        if (!eliminate(front, g, 0, columns, size, inverse))
            return false;
        toWeightShares(front.block, size, 0, columns, inverse);
        return true;
    }
    for (int from = 0; from < columns; from += Panel) {
        const int to = std::min(columns, from + Panel);
        if (!eliminate(front, g, from, to, to, inverse))
            return false;
        const RestUpdate rest(front, from, to);
        if (team != nullptr && rest.Cost() >= SharedWork)
            team->Share(rest.Pieces(), [&](int piece) { rest.Run(piece); });
        else
            for (int piece = 0; piece < rest.Pieces(); ++piece)
                rest.Run(piece);
        toWeightShares(front.block, size, from, to, inverse);
    }
    return true;
}

// Of share[from] .. share[to - 1], the first that is largest where it exceeds `than`; -1 where none does. In
// a long column the largest is found in four runs side by side, so that no comparison waits for the one
// before it.
int strongestOf(const double *share, int from, int to, double than) {
    if (to - from < 16) {
        int strongest = -1;
        for (int i = from; i < to; ++i)
            if (share[i] > than) {
                than = share[i];
                strongest = i;
            }
        return strongest;
    }
    double most[4] = {than, than, than, than};
    int i = from;
    for (; i + 4 <= to; i += 4)
        for (int r = 0; r < 4; ++r)
            most[r] = std::max(most[r], share[i + r]);
    for (; i < to; ++i)
        most[0] = std::max(most[0], share[i]);
    const double largest = std::max(std::max(most[0], most[1]), std::max(most[2], most[3]));
    if (!(largest > than))
        return -1;
    for (i = from; share[i] != largest; ++i) {
    }
    return i;
}

// a + b as two doubles, a given as two.
void addTo(double &high, double &low, double b) {
    const double sum = high + b, part = sum - high;
    const double error = (high - (sum - part)) + (b - part) + low;
    high = sum + error;
    low = error - (high - sum);
}

} // namespace

void JunctionSystem::Define(const std::vector<int64_t> &identity,
                            const std::vector<std::pair<int, int>> &links) {
    // The same unknowns and links in the same order as last time, as a run's certificate and a run again of
    // an unchanged network give them: every unknown keeps its place.
    if (identity == definedIdentity_ && links == definedLinks_)
        return;
    definedIdentity_ = identity;
    definedLinks_ = links;
    const int n = static_cast<int>(identity.size());
    // Unknowns numbered by ascending identity give an unchanged network the same pattern, however its
    // airways and junctions are numbered in this run.
    std::vector<int> byIdentity(static_cast<std::size_t>(n));
    std::iota(byIdentity.begin(), byIdentity.end(), 0);
    std::sort(byIdentity.begin(), byIdentity.end(), [&](int a, int b) { return identity[a] < identity[b]; });
    std::vector<int> rank(static_cast<std::size_t>(n));
    std::vector<int64_t> ascending(static_cast<std::size_t>(n));
    for (int k = 0; k < n; ++k) {
        rank[byIdentity[k]] = k;
        ascending[k] = identity[byIdentity[k]];
    }
    Adjacency graph = adjacencyOf(links, rank);
    if (identity_ != ascending || graph_.start != graph.start || graph_.neighbour != graph.neighbour) {
        order_ = orderFor(graph);
        identity_ = std::move(ascending);
        graph_ = std::move(graph);
        analyse();
    }
    std::vector<int> placeOfRank(static_cast<std::size_t>(n));
    for (int p = 0; p < n; ++p)
        placeOfRank[order_[p]] = p;
    place_.resize(static_cast<std::size_t>(n));
    for (int v = 0; v < n; ++v)
        place_[v] = placeOfRank[rank[v]];
}

void JunctionSystem::analyse() {
    ++generation_;
    const Adjacency &graph = graph_;
    const int n = graph.Size();
    std::vector<int> place(static_cast<std::size_t>(n));
    for (int p = 0; p < n; ++p)
        place[order_[p]] = p;
    columnStart_.assign(1, 0);
    row_.clear();
    for (int j = 0; j < n; ++j) {
        const int v = order_[j];
        const std::size_t first = row_.size();
        for (int e = graph.start[v]; e < graph.start[v + 1]; ++e)
            if (place[graph.neighbour[e]] > j)
                row_.push_back(place[graph.neighbour[e]]);
        std::sort(row_.begin() + static_cast<std::ptrdiff_t>(first), row_.end());
        columnStart_.push_back(static_cast<int>(row_.size()));
    }
    weight_.assign(row_.size(), 0.0);
    grounding_.assign(static_cast<std::size_t>(n), 0.0);

    const EliminationTree tree = TreeOfElimination(graph, order_);
    std::vector<int> children(static_cast<std::size_t>(n), 0);
    for (int j = 0; j < n; ++j)
        if (tree.parent[j] >= 0)
            ++children[tree.parent[j]];
    superStart_.clear();
    for (int j = 0; j < n; ++j) {
        const bool chained = j > 0 && tree.parent[j - 1] == j && children[j] == 1;
        const bool samePattern = chained && tree.below[j - 1] == tree.below[j] + 1;
        if (!(samePattern || (chained && j - superStart_.back() < RelaxedColumns)))
            superStart_.push_back(j);
    }
    const int supernodes = static_cast<int>(superStart_.size());
    superStart_.push_back(n);

    // Each supernode's rows below its columns: those of the matrix and those its children pass up.
    std::vector<int> superOf(static_cast<std::size_t>(n)), seen(static_cast<std::size_t>(n), -1);
    for (int s = 0; s < supernodes; ++s)
        std::fill(superOf.begin() + superStart_[s], superOf.begin() + superStart_[s + 1], s);
    std::vector<std::vector<int>> childrenOf(static_cast<std::size_t>(supernodes));
    std::vector<int> parent(static_cast<std::size_t>(supernodes), -1);
    structureStart_.assign(1, 0);
    structure_.clear();
    blockStart_.assign(1, 0);
    std::size_t largestFront = 0;
    for (int s = 0; s < supernodes; ++s) {
        const int first = superStart_[s], last = superStart_[s + 1] - 1;
        const std::size_t from = structure_.size();
        auto add = [&](int i) {
            if (i > last && seen[i] != s) {
                seen[i] = s;
                structure_.push_back(i);
            }
        };
        for (int j = first; j <= last; ++j)
            for (int p = columnStart_[j]; p < columnStart_[j + 1]; ++p)
                add(row_[p]);
        for (int c : childrenOf[s])
            for (int k = structureStart_[c]; k < structureStart_[c + 1]; ++k)
                add(structure_[k]);
        std::sort(structure_.begin() + static_cast<std::ptrdiff_t>(from), structure_.end());
        structureStart_.push_back(static_cast<int>(structure_.size()));
        const std::size_t below = structure_.size() - from,
                          columns = static_cast<std::size_t>(last - first + 1);
        if (below > 0) {
            parent[s] = superOf[structure_[from]];
            childrenOf[parent[s]].push_back(s);
        }
        largestFront = std::max(largestFront, columns + below);
        blockStart_.push_back(blockStart_.back() + (columns + below) * columns);
    }
    // The children of each supernode, the last first: the order their updates are added in.
    childStart_.assign(1, 0);
    child_.clear();
    for (int s = 0; s < supernodes; ++s) {
        child_.insert(child_.end(), childrenOf[s].rbegin(), childrenOf[s].rend());
        childStart_.push_back(static_cast<int>(child_.size()));
    }
    parent_ = std::move(parent);
    divideWork();
    factor_.assign(blockStart_.back(), 0.0);
    frontHigh_.assign(largestFront, 0.0);
    frontLow_.assign(largestFront, 0.0);
    childRows_ = 0;
    for (int s = 0; s < supernodes; ++s) {
        std::size_t rows = 0;
        for (int k = childStart_[s]; k < childStart_[s + 1]; ++k)
            rows += static_cast<std::size_t>(structureStart_[child_[k] + 1] - structureStart_[child_[k]]);
        childRows_ = std::max(childRows_, rows);
    }
    for (std::vector<double> *byPlace : {&grounded_, &ground_, &b_, &r_, &y_, &hi_, &lo_, &dhi_, &dlo_})
        byPlace->assign(static_cast<std::size_t>(n), 0.0);
}

// The tree of supernodes cut into subtrees that are factorised side by side, each on one thread, and the
// supernodes above them, factorised after them one by one, the dense work of a large front shared out. The
// heaviest subtree is cut at its root over and over, and the tree is cut as far as takes the least time by
// the work it leaves: the subtrees' shared among the threads (or the heaviest one's, where more), and the
// work cut off them, its shared pieces shared; a tree that no cut makes quicker is factorised whole on one
// thread. How the tree is cut changes nothing of the factor, only where and when each front is worked.
void JunctionSystem::divideWork() {
    const std::vector<int> &parent = parent_;
    const int supernodes = static_cast<int>(parent.size());
    dividedFor_ = TaskPool::Threads();
    const double threads = dividedFor_;
    // Each supernode's work (multiplications and additions), and the time it takes above the subtrees,
    // in the same units: its dense updates of the rest of a large front as shared.
    std::vector<double> own(static_cast<std::size_t>(supernodes), 0.0), alone(own), work(own);
    std::vector<int> firstOf(static_cast<std::size_t>(supernodes));
    std::iota(firstOf.begin(), firstOf.end(), 0);
    for (int s = 0; s < supernodes; ++s) {
        const int columns = superStart_[s + 1] - superStart_[s];
        const int size = columns + structureStart_[s + 1] - structureStart_[s];
        for (int k = 0; k < columns; ++k)
            own[s] += (size - k - 1.0) * (size - k) / 2;
        alone[s] = own[s];
        for (int from = 0; size > SmallFront && from < columns; from += Panel) {
            const RestUpdate rest(Front{nullptr, nullptr, size, columns}, from,
                                  std::min(columns, from + Panel));
            if (rest.Cost() >= SharedWork)
                alone[s] -= rest.Cost() * (1 - 1 / threads);
        }
        work[s] += own[s];
        if (parent[s] >= 0) {
            work[parent[s]] += work[s];
            firstOf[parent[s]] = std::min(firstOf[parent[s]], firstOf[s]);
        }
    }
    auto lighter = [&](int a, int b) { return work[a] < work[b]; };
    std::vector<int> subtrees, cuts;
    double below = 0, aboveTime = 0, best = 0;
    for (int s = 0; s < supernodes; ++s)
        if (parent[s] < 0) {
            subtrees.push_back(s);
            below += work[s];
        }
    std::make_heap(subtrees.begin(), subtrees.end(), lighter);
    best = below;
    std::size_t bestCuts = 0;
    // Cut while the heaviest subtree holds work enough to share.
    while (!subtrees.empty() && cuts.size() < MostCuts) {
        const int heaviest = subtrees.front();
        if (childStart_[heaviest] == childStart_[heaviest + 1] || work[heaviest] < SharedWork)
            break;
        std::pop_heap(subtrees.begin(), subtrees.end(), lighter);
        subtrees.pop_back();
        cuts.push_back(heaviest);
        below -= own[heaviest];
        aboveTime += alone[heaviest];
        for (int k = childStart_[heaviest]; k < childStart_[heaviest + 1]; ++k) {
            subtrees.push_back(child_[k]);
            std::push_heap(subtrees.begin(), subtrees.end(), lighter);
        }
        const double time = aboveTime + std::max(work[subtrees.front()], below / threads);
        // Sharing costs the threads' waking and waiting: a cut must win at least that.
        if (time + SharedWork < best) {
            best = time;
            bestCuts = cuts.size();
        }
    }
    // The best cut found, made again.
    std::vector<char> above(static_cast<std::size_t>(supernodes), 0);
    subtrees.clear();
    for (int s = 0; s < supernodes; ++s)
        if (parent[s] < 0)
            subtrees.push_back(s);
    for (std::size_t c = 0; c < bestCuts; ++c) {
        above[cuts[c]] = 1;
        subtrees.erase(std::find(subtrees.begin(), subtrees.end(), cuts[c]));
        subtrees.insert(subtrees.end(), child_.begin() + childStart_[cuts[c]],
                        child_.begin() + childStart_[cuts[c] + 1]);
    }
    // The heaviest first, so that the last to finish is a light one.
    std::sort(subtrees.begin(), subtrees.end(), [&](int a, int b) { return work[a] > work[b]; });
    shared_ = bestCuts > 0;
    subtreeStart_.clear();
    subtreeRoot_.clear();
    for (int root : subtrees) {
        subtreeStart_.push_back(firstOf[root]);
        subtreeRoot_.push_back(root);
    }
    above_.clear();
    for (int s = 0; s < supernodes; ++s)
        if (above[s])
            above_.push_back(s);

    // Each supernode's area (its rows' groundings, then its update) lies where no update still waiting for
    // its parent lies while it is worked: in a region of its subtree's own or of the supernodes above, and
    // there children on one stack and parents on the other, by the parity of their depth in the tree. A
    // supernode's children lie on top of the other stack when it is worked, since the order of elimination
    // puts every subtree whole just before its root, and are taken off after it. The first stack grows from
    // the start of the region, the second from its end.
    std::vector<int> depth(static_cast<std::size_t>(supernodes), 0);
    for (int s = supernodes - 1; s >= 0; --s)
        if (parent[s] >= 0)
            depth[s] = depth[parent[s]] + 1;
    auto areaOf = [&](int s) {
        const int columns = superStart_[s + 1] - superStart_[s];
        const Front front{nullptr, nullptr, columns + structureStart_[s + 1] - structureStart_[s], columns};
        return static_cast<std::size_t>(front.size) + front.UpdateEntries();
    };
    areaAt_.assign(static_cast<std::size_t>(supernodes), 0);
    std::size_t regionStart = 0;
    auto placeRegion = [&](auto forEach) {
        std::size_t top[2] = {0, 0}, size = 0;
        forEach([&](int s) {
            const int side = depth[s] % 2;
            areaAt_[s] = top[side];
            top[side] += areaOf(s);
            size = std::max(size, top[0] + top[1]);
            for (int k = childStart_[s]; k < childStart_[s + 1]; ++k)
                if (above[child_[k]] == above[s])
                    top[1 - side] = std::min(top[1 - side], areaAt_[child_[k]]);
        });
        forEach([&](int s) {
            areaAt_[s] = regionStart + (depth[s] % 2 == 0 ? areaAt_[s] : size - areaAt_[s] - areaOf(s));
        });
        regionStart += size;
    };
    for (std::size_t t = 0; t < subtrees.size(); ++t)
        placeRegion([&](auto &&place) {
            for (int s = subtreeStart_[t]; s <= subtreeRoot_[t]; ++s)
                place(s);
        });
    placeRegion([&](auto &&place) {
        for (int s : above_)
            place(s);
    });
    areas_ = regionStart;
}

int JunctionSystem::Link(int u, int v) const {
    if (u == v)
        return -1;
    const int column = std::min(place_[u], place_[v]), row = std::max(place_[u], place_[v]);
    const auto begin = row_.begin() + columnStart_[column], end = row_.begin() + columnStart_[column + 1];
    const auto at = std::lower_bound(begin, end, row);
    return at != end && *at == row ? static_cast<int>(at - row_.begin()) : -1;
}

void JunctionSystem::ClearValues() {
    ++generation_;
    std::fill(weight_.begin(), weight_.end(), 0.0);
    std::fill(grounding_.begin(), grounding_.end(), 0.0);
}

bool JunctionSystem::Factorize() {
    ++generation_;
    const int n = static_cast<int>(place_.size());
    auto usable = [](double w) { return w >= 0 && std::isfinite(w); };
    if (!std::all_of(weight_.begin(), weight_.end(), usable) ||
        !std::all_of(grounding_.begin(), grounding_.end(), usable))
        return false;
    for (int v = 0; v < n; ++v)
        ground_[place_[v]] = grounding_[v];
    // The tree is divided for as many threads as there are now.
    if (dividedFor_ != TaskPool::Threads())
        divideWork();
    // The areas are needed only while the factor is worked out.
    const std::unique_ptr<double[]> areas = std::make_unique_for_overwrite<double[]>(areas_);
    const int threads = shared_ ? TaskPool::Threads() : 1;
    while (static_cast<int>(scratch_.size()) < threads)
        scratch_.emplace_back();
    for (int w = 0; w < threads; ++w) {
        scratch_[w].relative.resize(static_cast<std::size_t>(n));
        scratch_[w].into.resize(static_cast<std::size_t>(childRows_));
    }
    std::atomic<bool> failed{false};
    const int subtrees = static_cast<int>(subtreeRoot_.size());
    std::atomic<int> nextSubtree{0}, subtreesDone{0};
    TaskTeam team;
    // Each thread takes subtrees while they last; then the calling one works the supernodes above them,
    // the others taking the pieces of their dense work.
    auto takeSubtrees = [&](int worker) {
        for (int t = nextSubtree++; t < subtrees; t = nextSubtree++) {
            for (int s = subtreeStart_[t]; s <= subtreeRoot_[t] && !failed; ++s)
                if (!factorizeSupernode(s, areas.get(), scratch_[worker], nullptr))
                    failed = true;
            ++subtreesDone;
            subtreesDone.notify_one();
        }
    };
    TaskPool::RunOnEach(threads, [&](int worker) {
        if (worker != 0) {
            takeSubtrees(worker);
            team.Help();
            return;
        }
        // The helpers leave the team whatever ends the leader's work.
        const struct Finish {
            TaskTeam &team;
            ~Finish() { team.Finish(); }
        } finish{team};
        takeSubtrees(0);
        for (int done = subtreesDone; done < subtrees; done = subtreesDone)
            subtreesDone.wait(done);
        for (std::size_t k = 0; k < above_.size() && !failed; ++k)
            if (!factorizeSupernode(above_[k], areas.get(), scratch_[0], threads > 1 ? &team : nullptr))
                failed = true;
    });
    return !failed;
}

// Works supernode s's front where it lies: its block of the factor and its area in `areas`, with the
// scratch of the thread that works it and, above the subtrees, with the team's threads where there is one.
bool JunctionSystem::factorizeSupernode(int s, double *areas, Scratch &scratch, TaskTeam *team) {
    int *relative = scratch.relative.data(), *into = scratch.into.data();
    const int first = superStart_[s], columns = superStart_[s + 1] - first;
    const int *rows = structure_.data() + structureStart_[s];
    const int below = structureStart_[s + 1] - structureStart_[s], size = columns + below;
    for (int k = 0; k < columns; ++k)
        relative[first + k] = k;
    for (int k = 0; k < below; ++k)
        relative[rows[k]] = columns + k;
    double *g = areas + areaAt_[s];
    const Front front{factor_.data() + blockStart_[s], g + size, size, columns};
    std::copy_n(ground_.begin() + first, columns, g);
    std::fill_n(g + columns, below, 0.0);
    // Each child's rows' places in the front (child after child), and its rows' groundings added.
    auto place = [&](int child, int *places) __attribute__((always_inline)) {
        const int childColumns = superStart_[child + 1] - superStart_[child];
        const int childBelow = structureStart_[child + 1] - structureStart_[child];
        const int *childRows = structure_.data() + structureStart_[child];
        const double *childGround = areas + areaAt_[child] + childColumns;
        for (int a = 0; a < childBelow; ++a) {
            places[a] = relative[childRows[a]];
            g[places[a]] += childGround[a];
        }
    };
    // The front's columns from .. to - 1: zero, less the weights of the matrix, plus what the children pass
    // up, child after child; with `whole`, every column, each child placed as it comes.
    auto gather = [&](int from, int to, bool whole) __attribute__((always_inline)) {
        const int blockFrom = std::min(from, columns), blockTo = std::min(to, columns);
        std::fill(front.block + static_cast<std::ptrdiff_t>(blockFrom) * size,
                  front.block + static_cast<std::ptrdiff_t>(blockTo) * size, 0.0);
        if (to > columns) {
            const int updateFrom = std::max(from, columns) - columns, updateTo = to - columns;
            std::fill(front.update + front.ColumnAt(updateFrom), front.update + front.ColumnAt(updateTo),
                      0.0);
        }
        for (int j = blockFrom; j < blockTo; ++j)
            for (int p = columnStart_[first + j]; p < columnStart_[first + j + 1]; ++p)
                front.block[static_cast<std::ptrdiff_t>(j) * size + relative[row_[p]]] -= weight_[p];
        for (int k = childStart_[s], at = 0; k < childStart_[s + 1]; ++k) {
            const int child = child_[k];
            const int childColumns = superStart_[child + 1] - superStart_[child];
            const int childBelow = structureStart_[child + 1] - structureStart_[child];
            int *places = into + at;
            at += childBelow;
            if (whole)
                place(child, places);
            const Front update{nullptr, areas + areaAt_[child] + childColumns + childBelow,
                               childColumns + childBelow, childColumns};
            // The child's rows from `run` on lie side by side in the front, as the last of them mostly do:
            // there each column's update is added by a plain loop instead of place by place.
            int run = childBelow - 1;
            while (run > 0 && places[run - 1] == places[run] - 1)
                --run;
            const int firstColumn =
                whole ? 0 : static_cast<int>(std::lower_bound(places, places + childBelow, from) - places);
            const int lastColumn =
                whole ? childBelow
                      : static_cast<int>(std::lower_bound(places, places + childBelow, to) - places);
            for (int b = firstColumn; b < lastColumn; ++b) {
                const int count = childBelow - b - 1, scattered = std::max(0, run - b - 1);
                if (count == 0)
                    continue;
                // The child's column b on its rows after b, added to the front's column places[b], whose
                // entries start at the row after it.
                const double *column = update.update + update.UpdateLower(b);
                double *target = front.Lower(places[b]) - (places[b] + 1);
                const int *after = places + b + 1;
                for (int m = 0; m < scattered; ++m)
                    target[after[m]] += column[m];
                if (count > scattered)
                    addRun(target + after[scattered], column + scattered, count - scattered);
            }
        }
    };
    // A large front's columns are gathered on the team's threads a piece at a time: the block's columns
    // UpdateBlock at a time, the update block by block.
    const int blockPieces = (columns + UpdateBlock - 1) / UpdateBlock;
    const double entries = static_cast<double>(size) * columns + static_cast<double>(front.UpdateEntries());
    if (team != nullptr && front.Large() && entries >= SharedWork) {
        for (int k = childStart_[s], at = 0; k < childStart_[s + 1]; ++k) {
            place(child_[k], into + at);
            at += structureStart_[child_[k] + 1] - structureStart_[child_[k]];
        }
        team->Share(blockPieces + (below + UpdateBlock - 1) / UpdateBlock, [&](int piece) {
            const int from =
                piece < blockPieces ? piece * UpdateBlock : columns + (piece - blockPieces) * UpdateBlock;
            gather(from, std::min(from + UpdateBlock, piece < blockPieces ? columns : size), false);
        });
    } else {
        gather(0, size, true);
    }
    if (!partialFactor(front, g, team))
        return false;
    for (int k = 0; k < columns; ++k)
        grounded_[first + k] = g[k] / front.block[static_cast<std::ptrdiff_t>(k) * size + k];
    return true;
}

void JunctionSystem::substitute(const std::vector<double> &b, std::vector<double> &hi,
                                std::vector<double> &lo) {
    const int supernodes = static_cast<int>(superStart_.size()) - 1;
    std::vector<double> &y = y_;
    y = b;
    // Forward: what each eliminated unknown takes in passes on to the rows below it by their shares. A
    // supernode's rows are gathered side by side once, so that its columns pass on to them directly, and
    // each row takes the same terms in the same order as when they are passed on one by one.
    double *gathered = frontHigh_.data();
    for (int s = 0; s < supernodes; ++s) {
        const int first = superStart_[s], columns = superStart_[s + 1] - first;
        const int *rows = structure_.data() + structureStart_[s];
        const int below = structureStart_[s + 1] - structureStart_[s], size = columns + below;
        const double *block = factor_.data() + blockStart_[s];
        for (int i = 0; i < below; ++i)
            gathered[i] = y[rows[i]];
        for (int k = 0; k < columns; ++k) {
            const double *share = block + static_cast<std::ptrdiff_t>(k) * size, taken = y[first + k];
            if (taken == 0)
                continue;
            for (int i = k + 1; i < columns; ++i)
                y[first + i] += share[i] * taken;
            const double *__restrict rowShare = share + columns;
            double *__restrict row = gathered;
            for (int i = 0; i < below; ++i)
                row[i] += rowShare[i] * taken;
        }
        for (int i = 0; i < below; ++i)
            y[rows[i]] = gathered[i];
    }
    // Back: each unknown's pressure as its difference from that of the row it is joined to most strongly,
    // the weighted mean of the other rows' differences from it less the grounding's share of it; or, where
    // the grounding holds it most strongly, as the weighted mean of the rows' pressures. So no share's
    // rounding scales a drop larger than the one its own link carries.
    // A supernode's pressures as two doubles side by side, its own columns first, then its rows gathered
    // once: the sums over a column's rows below its diagonal, its own columns' and then its rows', each in
    // four runs.
    double *high = frontHigh_.data(), *low = frontLow_.data();
    auto sharedDifferences = [&](const double *share, int from, int to, int columns, double baseHigh,
                                 double baseLow) {
        auto term = [&](int i) { return share[i] * ((high[i] - baseHigh) + (low[i] - baseLow)); };
        return sumInFourRuns(from, std::min(columns, to), term) +
               sumInFourRuns(std::max(from, columns), to, term);
    };
    for (int s = supernodes - 1; s >= 0; --s) {
        const int first = superStart_[s], columns = superStart_[s + 1] - first;
        const int *rows = structure_.data() + structureStart_[s];
        const int size = columns + structureStart_[s + 1] - structureStart_[s];
        const double *block = factor_.data() + blockStart_[s];
        for (int i = columns; i < size; ++i) {
            high[i] = hi[rows[i - columns]];
            low[i] = lo[rows[i - columns]];
        }
        for (int k = columns - 1; k >= 0; --k) {
            const double *share = block + static_cast<std::ptrdiff_t>(k) * size;
            const int at = first + k;
            const int strongest = strongestOf(share, k + 1, size, grounded_[at]);
            double sum = y[at] / share[k];
            double &h = high[k], &l = low[k];
            if (strongest < 0) {
                h = l = 0;
                sum += sharedDifferences(share, k + 1, size, columns, 0, 0);
                addTo(h, l, sum);
            } else {
                const double nextHigh = high[strongest], nextLow = low[strongest];
                sum += sharedDifferences(share, k + 1, size, columns, nextHigh, nextLow);
                h = nextHigh;
                l = nextLow;
                addTo(h, l, sum - grounded_[at] * (nextHigh + nextLow));
            }
            hi[at] = h;
            lo[at] = l;
        }
    }
}

double JunctionSystem::residual(const std::vector<double> &b, double &scale) {
    const int n = static_cast<int>(place_.size());
    r_ = b;
    scale = 0;
    for (int j = 0; j < n; ++j) {
        scale = std::max(scale, std::fabs(b[j]));
        const double grounded = ground_[j] * (hi_[j] + lo_[j]);
        r_[j] -= grounded;
        scale = std::max(scale, std::fabs(grounded));
        for (int p = columnStart_[j]; p < columnStart_[j + 1]; ++p) {
            const int i = row_[p];
            const double flow = weight_[p] * ((hi_[j] - hi_[i]) + (lo_[j] - lo_[i]));
            r_[j] -= flow;
            r_[i] += flow;
            scale = std::max(scale, std::fabs(flow));
        }
    }
    double sum = 0;
    for (double r : r_)
        sum += std::fabs(r);
    return sum;
}

bool JunctionSystem::Solve(const Eigen::VectorXd &rhs, Eigen::VectorXd &solution) {
    const int n = static_cast<int>(place_.size());
    for (int v = 0; v < n; ++v)
        b_[place_[v]] = rhs[v];
    substitute(b_, hi_, lo_);
    for (int round = 0;; ++round) {
        double scale = 0;
        const double imbalance = residual(b_, scale);
        if (!std::isfinite(imbalance) || !std::isfinite(scale))
            return false;
        lastRefinements_ = round;
        if (imbalance <= Balanced * scale)
            break;
        if (round == Refinements)
            return false;
        substitute(r_, dhi_, dlo_);
        for (int j = 0; j < n; ++j)
            addTo(hi_[j], lo_[j], dhi_[j] + dlo_[j]);
    }
    solution.resize(n);
    for (int v = 0; v < n; ++v)
        solution[v] = hi_[place_[v]] + lo_[place_[v]];
    return true;
}
