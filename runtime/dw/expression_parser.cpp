/*
 * Builds an expression tree from text by recursive descent, one method per precedence level. From
 * loosest to tightest the order is or, and, not, comparisons, + and -, * and /, sign, ^, operands;
 * a level calls the next tighter one and wraps what it gets in a node. The methods share one
 * cursor over the token list and one error string. Parse methods return a null NodePtr on failure
 * and callers pass it up, so the first message recorded is the one reported.
 */
#include "dw/expression_parser.h"

#include "dw/expression_aggregate.h"
#include "dw/expression_functions.h"
#include "dw/expression_lexer.h"

namespace rt {

namespace {

// Deep enough for any real expression; guards the stack against pathological input.
constexpr int MaxDepth = 100;

// Words that cannot serve as a plain name. if, for and group are absent, so items may carry those
// names.
const char *const ReservedWords[] = {"and", "or", "not", "like", "in", "between", "true", "false"};

// Good for a single run: cursor and error are not reset. The token list must not be empty, because
// peek and take fall back on its last element.
class Parser
{
public:
    explicit Parser(std::vector<Token> tokens) : m_tokens(std::move(tokens)) {}

    NodePtr run(QString *error)
    {
        NodePtr root = parseOr();
        // Parsing stops at a token no rule takes, as at the second number in 1 2, so anything left
        // before End is an error.
        if (root && peek().kind != TokenKind::End)
            root = unexpected();
        if (!root && error)
            *error = m_error;
        return root;
    }

private:
    // Counts one nesting level for as long as it lives, so each return path of a parse method
    // gives the level back. parseOr covers brackets, arguments and list items; parseNot and
    // parseUnary count their own repetition.
    class DepthGuard
    {
    public:
        explicit DepthGuard(int &depth) : m_depth(depth) { ++m_depth; }
        ~DepthGuard() { --m_depth; }
        DepthGuard(const DepthGuard &) = delete;
        DepthGuard &operator=(const DepthGuard &) = delete;
        bool tooDeep() const { return m_depth > MaxDepth; }

    private:
        int &m_depth;
    };

    // Reading past the end keeps returning End, so lookahead needs no bounds check. The reference
    // stays valid because the list does not change during parsing.
    const Token &peek(size_t ahead = 0) const { return m_tokens[std::min(m_at + ahead, m_tokens.size() - 1)]; }
    const Token &take() { return m_tokens[std::min(m_at++, m_tokens.size() - 1)]; }

    static bool isWord(const Token &t, const char *word)
    {
        // Only Name tokens count, so the quoted string 'and' is not taken for a keyword.
        return t.kind == TokenKind::Name && t.text.compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
    }
    static bool isSymbol(const Token &t, const char *symbol)
    {
        return t.kind == TokenKind::Symbol && t.text == QLatin1String(symbol);
    }
    bool takeWord(const char *word)
    {
        if (!isWord(peek(), word))
            return false;
        ++m_at;
        return true;
    }
    bool takeSymbol(const char *symbol)
    {
        if (!isSymbol(peek(), symbol))
            return false;
        ++m_at;
        return true;
    }

    NodePtr fail(const QString &message, int position)
    {
        // Keeps the first message, so a further failure while unwinding does not replace it.
        if (m_error.isEmpty())
            m_error = positionedMessage(message, position);
        return nullptr;
    }
    NodePtr unexpected()
    {
        const Token &t = peek();
        if (t.kind == TokenKind::End)
            return fail(QStringLiteral("Unexpected end of expression"), t.position);
        // String tokens carry no text of their own, so the message says 'text' for them.
        return fail(QStringLiteral("Unexpected '%1'").arg(t.text.isEmpty() ? QStringLiteral("text") : t.text),
                    t.position);
    }
    bool expect(const char *symbol)
    {
        if (takeSymbol(symbol))
            return true;
        fail(QStringLiteral("Expected '%1'").arg(QLatin1String(symbol)), peek().position);
        return false;
    }
    bool ok() const { return m_error.isEmpty(); }

    NodePtr parseOr()
    {
        DepthGuard guard(m_depth);
        if (guard.tooDeep())
            return fail(QStringLiteral("Expression is nested too deeply"), peek().position);
        NodePtr left = parseAnd();
        while (left && isWord(peek(), "or")) {
            const int at = take().position;
            NodePtr right = parseAnd();
            if (!right)
                return nullptr;
            // The tree grows to the left: a or b or c becomes (a or b) or c.
            left = std::make_unique<BinaryNode>(at, BinaryOp::Or, std::move(left), std::move(right));
        }
        return left;
    }

    NodePtr parseAnd()
    {
        NodePtr left = parseNot();
        while (left && isWord(peek(), "and")) {
            const int at = take().position;
            NodePtr right = parseNot();
            if (!right)
                return nullptr;
            left = std::make_unique<BinaryNode>(at, BinaryOp::And, std::move(left), std::move(right));
        }
        return left;
    }

    // The operand of not is a whole comparison: not a = b means not (a = b). The method recurses
    // into itself, so not not a is accepted.
    NodePtr parseNot()
    {
        if (!isWord(peek(), "not"))
            return parseComparison();
        DepthGuard guard(m_depth);
        if (guard.tooDeep())
            return fail(QStringLiteral("Expression is nested too deeply"), peek().position);
        const int at = take().position;
        NodePtr operand = parseNot();
        if (!operand)
            return nullptr;
        return std::make_unique<UnaryNode>(at, UnaryOp::Not, std::move(operand));
    }

    NodePtr parseComparison()
    {
        NodePtr left = parseAdditive();
        if (!left)
            return nullptr;
        // One comparison per level: after a = b the method returns, and the second = in a = b = c
        // is reported as unexpected unless brackets are used.
        static const std::pair<const char *, BinaryOp> comparisons[] = {
            {"=", BinaryOp::Equal},   {"<>", BinaryOp::NotEqual},  {"<", BinaryOp::Less},
            {">", BinaryOp::Greater}, {"<=", BinaryOp::LessEqual}, {">=", BinaryOp::GreaterEqual}};
        for (const auto &[symbol, op] : comparisons) {
            if (isSymbol(peek(), symbol)) {
                const int at = take().position;
                NodePtr right = parseAdditive();
                if (!right)
                    return nullptr;
                return std::make_unique<BinaryNode>(at, op, std::move(left), std::move(right));
            }
        }
        // not is consumed only when like, in or between follows, which takes two tokens of
        // lookahead. Any other not stays in place and ends up reported as unexpected.
        const bool negated = isWord(peek(), "not")
                             && (isWord(peek(1), "like") || isWord(peek(1), "in") || isWord(peek(1), "between"));
        if (negated)
            take();
        const int at = peek().position;
        if (takeWord("like")) {
            NodePtr pattern = parseAdditive();
            if (!pattern)
                return nullptr;
            return std::make_unique<LikeNode>(at, std::move(left), std::move(pattern), negated);
        }
        if (takeWord("in")) {
            if (!expect("("))
                return nullptr;
            std::vector<NodePtr> list;
            // Items are full expressions. At least one is required: in () fails at the closing
            // bracket.
            do {
                NodePtr item = parseOr();
                if (!item)
                    return nullptr;
                list.push_back(std::move(item));
            } while (takeSymbol(","));
            if (!expect(")"))
                return nullptr;
            return std::make_unique<InNode>(at, std::move(left), std::move(list), negated);
        }
        if (takeWord("between")) {
            // Bounds are parsed at a tighter level than and; otherwise the and between them would
            // be read as the logical operator. x between 1 and 5 and y thus means (x between 1 and
            // 5) and y.
            NodePtr low = parseAdditive();
            if (!low)
                return nullptr;
            if (!takeWord("and"))
                return fail(QStringLiteral("Expected 'and' after the lower bound of between"), peek().position);
            NodePtr high = parseAdditive();
            if (!high)
                return nullptr;
            return std::make_unique<BetweenNode>(at, std::move(left), std::move(low), std::move(high), negated);
        }
        return left;
    }

    NodePtr parseAdditive()
    {
        NodePtr left = parseMultiplicative();
        // Loops instead of recursing on the right, so 10 - 4 - 3 is (10 - 4) - 3 = 3.
        while (left && (isSymbol(peek(), "+") || isSymbol(peek(), "-"))) {
            const Token &op = take();
            NodePtr right = parseMultiplicative();
            if (!right)
                return nullptr;
            left = std::make_unique<BinaryNode>(op.position, op.text == u"+" ? BinaryOp::Add : BinaryOp::Subtract,
                                                std::move(left), std::move(right));
        }
        return left;
    }

    NodePtr parseMultiplicative()
    {
        NodePtr left = parseUnary();
        // Left to right as well: 8 / 4 / 2 is 1.
        while (left && (isSymbol(peek(), "*") || isSymbol(peek(), "/"))) {
            const Token &op = take();
            NodePtr right = parseUnary();
            if (!right)
                return nullptr;
            left = std::make_unique<BinaryNode>(op.position, op.text == u"*" ? BinaryOp::Multiply : BinaryOp::Divide,
                                                std::move(left), std::move(right));
        }
        return left;
    }

    // Unary minus binds looser than ^: -2^2 is -4.
    NodePtr parseUnary()
    {
        if (!isSymbol(peek(), "-") && !isSymbol(peek(), "+"))
            return parsePower();
        DepthGuard guard(m_depth);
        if (guard.tooDeep())
            return fail(QStringLiteral("Expression is nested too deeply"), peek().position);
        const Token &op = take();
        const int at = op.position;
        const bool minus = op.text == u"-";
        // Signs may repeat: - -5 becomes two Negate nodes. A plus adds no node.
        NodePtr operand = parseUnary();
        if (!operand || !minus)
            return operand;
        return std::make_unique<UnaryNode>(at, UnaryOp::Negate, std::move(operand));
    }

    NodePtr parsePower()
    {
        NodePtr base = parsePrimary();
        if (!base || !isSymbol(peek(), "^"))
            return base;
        const int at = take().position;
        // The exponent goes back to parseUnary, which permits 2^-1 and groups to the right: 2^3^2
        // is 2^9 = 512.
        NodePtr exponent = parseUnary();
        if (!exponent)
            return nullptr;
        return std::make_unique<BinaryNode>(at, BinaryOp::Power, std::move(base), std::move(exponent));
    }

    NodePtr parsePrimary()
    {
        const Token &t = peek();
        switch (t.kind) {
        case TokenKind::Number:
        case TokenKind::String: take(); return std::make_unique<LiteralNode>(t.position, t.value);
        case TokenKind::ColumnNumber:
            take();
            // The cast cannot lose digits, as the lexer read the number with toInt.
            return std::make_unique<ColumnNumberNode>(t.position, static_cast<int>(t.value.toLong()));
        case TokenKind::Symbol:
            if (isSymbol(t, "(")) {
                take();
                // Brackets leave no node of their own; they show only in the shape of the tree.
                NodePtr inner = parseOr();
                if (!inner)
                    return nullptr;
                if (!expect(")"))
                    return nullptr;
                return inner;
            }
            return unexpected();
        case TokenKind::End: return unexpected();
        case TokenKind::Name: break;
        }
        // Must come before the reserved word test, which would reject both words.
        if (isWord(t, "true") || isWord(t, "false")) {
            take();
            return std::make_unique<LiteralNode>(t.position, Value(isWord(t, "true")));
        }
        for (const char *word : ReservedWords) {
            if (isWord(t, word))
                return unexpected();
        }
        take();
        // An opening bracket after a name makes it a call, with spaces in between allowed since
        // the lexer drops them.
        if (!takeSymbol("("))
            return std::make_unique<NameNode>(t.position, t.text);
        return parseCall(t);
    }

    // Arguments up to and including the closing parenthesis.
    bool parseArguments(std::vector<NodePtr> &args)
    {
        // Needed for calls without arguments; the loop below demands at least one expression.
        if (takeSymbol(")"))
            return true;
        do {
            NodePtr arg = parseOr();
            if (!arg)
                return false;
            args.push_back(std::move(arg));
        } while (takeSymbol(","));
        return expect(")");
    }

    // Returns null on success and on failure alike, so callers must look at ok() and not at the
    // result.
    NodePtr checkArgumentCount(const Token &name, size_t count, int minArgs, int maxArgs)
    {
        if (static_cast<int>(count) >= minArgs && static_cast<int>(count) <= maxArgs)
            return nullptr;
        const QString expected = minArgs == maxArgs ? QString::number(minArgs)
                                                    : QStringLiteral("%1 to %2").arg(minArgs).arg(maxArgs);
        return fail(QStringLiteral("Function '%1' takes %2 argument(s), not %3").arg(name.text, expected).arg(count),
                    name.position);
    }

    // Called with the opening bracket already taken. Aggregates are matched first, so sum, max and
    // the like do not reach the lookup below, and an unknown name is reported before its arguments
    // are parsed.
    NodePtr parseCall(const Token &name)
    {
        const QString lower = name.text.toLower();
        static const std::pair<const char *, AggregateKind> aggregates[] = {
            {"sum", AggregateKind::Sum}, {"count", AggregateKind::Count},
            {"avg", AggregateKind::Avg}, {"cumulativesum", AggregateKind::CumulativeSum},
            {"max", AggregateKind::Max}, {"min", AggregateKind::Min}};
        for (const auto &[word, kind] : aggregates) {
            if (lower == QLatin1String(word))
                return parseAggregate(name, kind);
        }
        const FunctionSpec *function = findFunction(lower);
        if (!function && lower != u"if")
            return fail(QStringLiteral("Unknown function '%1'").arg(name.text), name.position);
        std::vector<NodePtr> args;
        if (!parseArguments(args))
            return nullptr;
        // No spec at this point means the name is if. The count check must pass before args[0] to
        // args[2] are touched.
        if (!function) {
            checkArgumentCount(name, args.size(), 3, 3);
            if (!ok())
                return nullptr;
            return std::make_unique<IfNode>(name.position, std::move(args[0]), std::move(args[1]), std::move(args[2]));
        }
        checkArgumentCount(name, args.size(), function->minArgs, function->maxArgs);
        if (!ok())
            return nullptr;
        return std::make_unique<CallNode>(name.position, function, std::move(args));
    }

    // max(a, b) and min(a, b) with two arguments are the plain functions.
    NodePtr parseAggregate(const Token &name, AggregateKind kind)
    {
        if (isSymbol(peek(), ")"))
            return fail(QStringLiteral("Function '%1' needs an argument").arg(name.text), name.position);
        NodePtr argument = parseOr();
        if (!argument)
            return nullptr;
        // A comma after the first argument switches to the two-argument function. This path skips
        // the nesting test below, so max(sum(a), sum(b)) is accepted, while max(1, 2, 3) is
        // refused by the count.
        if ((kind == AggregateKind::Max || kind == AggregateKind::Min) && isSymbol(peek(), ",")) {
            std::vector<NodePtr> args;
            args.push_back(std::move(argument));
            take();
            if (!parseArguments(args))
                return nullptr;
            checkArgumentCount(name, args.size(), 2, 2);
            if (!ok())
                return nullptr;
            return std::make_unique<CallNode>(name.position, findFunction(name.text), std::move(args));
        }
        // Walks the whole argument, so sum(1 + avg(x)) is refused even though the inner aggregate
        // is not on top.
        bool nested = false;
        walkTree(*argument, [&nested](const ExpressionNode &n) { nested = nested || n.isAggregate(); });
        if (nested)
            return fail(QStringLiteral("An aggregate cannot contain another aggregate"), argument->position());

        // Without a for clause the scope is All. level stays 0 except for group.
        AggregateScope scope = AggregateScope::All;
        int level = 0;
        if (takeWord("for")) {
            if (takeWord("all")) {
                scope = AggregateScope::All;
            } else if (takeWord("page")) {
                scope = AggregateScope::Page;
            } else if (takeWord("crosstab")) {
                scope = AggregateScope::CrossTab;
            } else if (takeWord("group")) {
                const Token &number = peek();
                // The type is tested before toLong, so for group 1.0 is refused, as are 0 and
                // 1001.
                if (number.kind != TokenKind::Number || number.value.type() != ValueType::Long
                    || number.value.toLong() < 1 || number.value.toLong() > 1000)
                    return fail(QStringLiteral("Expected a group number after 'for group'"), number.position);
                take();
                scope = AggregateScope::Group;
                level = static_cast<int>(number.value.toLong());
            } else {
                return fail(QStringLiteral("Expected 'all', 'group n', 'page' or 'crosstab' after 'for'"),
                            peek().position);
            }
        }
        if (!expect(")"))
            return nullptr;
        return std::make_unique<AggregateNode>(name.position, kind, std::move(argument), scope, level);
    }

    std::vector<Token> m_tokens;
    size_t m_at = 0;
    int m_depth = 0;
    // Empty as long as nothing has failed; ok() relies on this.
    QString m_error;
};

} // namespace

NodePtr parseExpressionTree(const QString &text, QString *error)
{
    // Blank text would otherwise yield only End and a message about an unexpected end.
    if (text.trimmed().isEmpty()) {
        if (error)
            *error = QStringLiteral("Expression is empty");
        return nullptr;
    }
    QString lexError;
    std::vector<Token> tokens = tokenize(text, &lexError);
    // An empty list means a lexical error, since even blank text yields End.
    if (tokens.empty()) {
        if (error)
            *error = lexError;
        return nullptr;
    }
    // Nodes hold their own copies of names and values, so the tree outlives the parser and its
    // tokens. error is written only on failure.
    return Parser(std::move(tokens)).run(error);
}

} // namespace rt
