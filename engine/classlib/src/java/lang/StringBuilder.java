package java.lang;

// StringBuffer.java is generated from this file at build time: the same code
// with every method marked "synchronized" in comments made synchronized.
// Keep all of StringBuffer's behaviour here.
public final class StringBuilder implements CharSequence {
    private char[] value;
    private int count;

    public StringBuilder() {
        value = new char[16];
    }

    public StringBuilder(int capacity) {
        if (capacity < 0)
            throw new NegativeArraySizeException();
        value = new char[capacity];
    }

    public StringBuilder(String text) {
        value = new char[text.length() + 16];
        append(text);
    }

    public /* synchronized */ int length() {
        return count;
    }

    public /* synchronized */ int capacity() {
        return value.length;
    }

    public /* synchronized */ void ensureCapacity(int minimum) {
        if (minimum > value.length)
            grow(minimum);
    }

    private void grow(int needed) {
        int size = (value.length + 1) * 2;
        if (size < needed)
            size = needed;
        char[] grown = new char[size];
        System.arraycopy(value, 0, grown, 0, count);
        value = grown;
    }

    private static StringIndexOutOfBoundsException outOfRange(int index) {
        return new StringIndexOutOfBoundsException("String index out of range: " + index);
    }

    public /* synchronized */ void setLength(int length) {
        if (length < 0)
            throw outOfRange(length);
        ensureCapacity(length);
        for (int i = count; i < length; i++)
            value[i] = 0;
        count = length;
    }

    public /* synchronized */ char charAt(int index) {
        if (index < 0 || index >= count)
            throw outOfRange(index);
        return value[index];
    }

    public /* synchronized */ void getChars(int begin, int end, char[] dst, int dstBegin) {
        if (begin < 0 || end > count || begin > end)
            throw new StringIndexOutOfBoundsException();
        System.arraycopy(value, begin, dst, dstBegin, end - begin);
    }

    public /* synchronized */ void setCharAt(int index, char c) {
        if (index < 0 || index >= count)
            throw outOfRange(index);
        value[index] = c;
    }

    public /* synchronized */ StringBuilder append(Object object) {
        return append(String.valueOf(object));
    }

    public /* synchronized */ StringBuilder append(String text) {
        if (text == null)
            text = "null";
        int length = text.length();
        ensureCapacity(count + length);
        text.getChars(0, length, value, count);
        count += length;
        return this;
    }

    public /* synchronized */ StringBuilder append(StringBuilder other) {
        return append(other == null ? "null" : other.toString());
    }

    public /* synchronized */ StringBuilder append(CharSequence text) {
        return append(text == null ? "null" : text.toString());
    }

    public /* synchronized */ StringBuilder append(char[] chars) {
        return append(chars, 0, chars.length);
    }

    // Bad ranges fail in arraycopy, with its messages.
    public /* synchronized */ StringBuilder append(char[] chars, int offset, int length) {
        if (length > 0)
            ensureCapacity(count + length);
        System.arraycopy(chars, offset, value, count, length);
        count += length;
        return this;
    }

    public /* synchronized */ StringBuilder append(boolean b) {
        return append(b ? "true" : "false");
    }

    public /* synchronized */ StringBuilder append(char c) {
        ensureCapacity(count + 1);
        value[count++] = c;
        return this;
    }

    public /* synchronized */ StringBuilder append(int i) {
        return append(Integer.toString(i));
    }

    public /* synchronized */ StringBuilder append(long l) {
        return append(Long.toString(l));
    }

    public /* synchronized */ StringBuilder append(float f) {
        return append(Float.toString(f));
    }

    public /* synchronized */ StringBuilder append(double d) {
        return append(Double.toString(d));
    }

    public /* synchronized */ StringBuilder delete(int start, int end) {
        if (end > count)
            end = count;
        if (start < 0 || start > end)
            throw new StringIndexOutOfBoundsException();
        System.arraycopy(value, end, value, start, count - end);
        count -= end - start;
        return this;
    }

    public /* synchronized */ StringBuilder deleteCharAt(int index) {
        if (index < 0 || index >= count)
            throw outOfRange(index);
        System.arraycopy(value, index + 1, value, index, count - index - 1);
        count--;
        return this;
    }

    public /* synchronized */ StringBuilder replace(int start, int end, String text) {
        if (end > count)
            end = count;
        if (start < 0 || start > end)
            throw new StringIndexOutOfBoundsException();
        delete(start, end);
        return insert(start, text);
    }

    public /* synchronized */ StringBuilder insert(int offset, String text) {
        if (offset < 0 || offset > count)
            throw new StringIndexOutOfBoundsException();
        if (text == null)
            text = "null";
        int length = text.length();
        ensureCapacity(count + length);
        System.arraycopy(value, offset, value, offset + length, count - offset);
        text.getChars(0, length, value, offset);
        count += length;
        return this;
    }

    public /* synchronized */ StringBuilder insert(int offset, char[] chars) {
        return insert(offset, new String(chars));
    }

    public /* synchronized */ StringBuilder insert(int offset, Object object) {
        return insert(offset, String.valueOf(object));
    }

    public /* synchronized */ StringBuilder insert(int offset, boolean b) {
        return insert(offset, String.valueOf(b));
    }

    public /* synchronized */ StringBuilder insert(int offset, char c) {
        return insert(offset, String.valueOf(c));
    }

    public /* synchronized */ StringBuilder insert(int offset, int i) {
        return insert(offset, String.valueOf(i));
    }

    public /* synchronized */ StringBuilder insert(int offset, long l) {
        return insert(offset, String.valueOf(l));
    }

    public /* synchronized */ StringBuilder insert(int offset, float f) {
        return insert(offset, String.valueOf(f));
    }

    public /* synchronized */ StringBuilder insert(int offset, double d) {
        return insert(offset, String.valueOf(d));
    }

    // Units are swapped one by one: a surrogate pair ends up reversed.
    public /* synchronized */ StringBuilder reverse() {
        for (int i = 0, j = count - 1; i < j; i++, j--) {
            char c = value[i];
            value[i] = value[j];
            value[j] = c;
        }
        return this;
    }

    public /* synchronized */ int indexOf(String text) {
        return toString().indexOf(text);
    }

    public /* synchronized */ int indexOf(String text, int fromIndex) {
        return toString().indexOf(text, fromIndex);
    }

    public /* synchronized */ int lastIndexOf(String text) {
        return toString().lastIndexOf(text);
    }

    public /* synchronized */ String substring(int begin) {
        return substring(begin, count);
    }

    public /* synchronized */ String substring(int begin, int end) {
        if (begin < 0 || end > count || begin > end)
            throw new StringIndexOutOfBoundsException();
        return new String(value, begin, end - begin);
    }

    public /* synchronized */ String toString() {
        return new String(value, 0, count);
    }
}
